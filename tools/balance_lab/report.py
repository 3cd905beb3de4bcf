"""The HTML report: one self-contained file, plots embedded as PNG."""
import base64
import html
import io
import statistics

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SKILL_ORDER = ["novice", "casual", "expert"]
SKILL_COLOURS = {"novice": "#d9534f", "casual": "#f0ad4e", "expert": "#5cb85c"}


def _skills(levels):
    present = {k[0] for k in levels}
    return [s for s in SKILL_ORDER if s in present] + sorted(present - set(SKILL_ORDER))


def _saves(levels):
    order = ["fresh", "mid", "late"]
    present = {k[1] for k in levels}
    return [s for s in order if s in present] + sorted(present - set(order))


def _png(fig):
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=90, bbox_inches="tight")
    plt.close(fig)
    return "<img alt='plot' src='data:image/png;base64," + base64.b64encode(buf.getvalue()).decode() + "'>"


def _per_save_plot(levels, title, value, ylabel, error=None, ylim=None):
    saves = _saves(levels)
    if not saves:
        return "<p>No run ended well, so there is nothing to plot.</p>"
    fig, axes = plt.subplots(1, len(saves), figsize=(5 * len(saves), 3.6), squeeze=False)
    for ax, save in zip(axes[0], saves):
        for i, skill in enumerate(_skills(levels)):
            rows = sorted((n, s) for (sk, sv, n), s in levels.items() if sk == skill and sv == save)
            xs = [n + (i - 1) * 0.12 for n, s in rows if value(s) is not None]
            ys = [value(s) for n, s in rows if value(s) is not None]
            if not xs:
                continue
            if error:
                errs = [error(s) for n, s in rows if value(s) is not None]
                lo = [max(0.0, y - e[0]) for y, e in zip(ys, errs)]
                hi = [max(0.0, e[1] - y) for y, e in zip(ys, errs)]
                ax.errorbar(xs, ys, yerr=[lo, hi], fmt="o-", capsize=3, label=skill,
                            color=SKILL_COLOURS.get(skill))
            else:
                ax.plot(xs, ys, "o-", label=skill, color=SKILL_COLOURS.get(skill))
        ax.set_title(f"{title}: {save} save")
        ax.set_xlabel("level number")
        ax.set_ylabel(ylabel)
        if ylim:
            ax.set_ylim(*ylim)
        ax.grid(alpha=0.3)
        ax.legend(fontsize=8)
    return _png(fig)


def _money_plot(curves_by_skill):
    fig, ax = plt.subplots(figsize=(8, 3.6))
    for skill in [s for s in SKILL_ORDER if s in curves_by_skill] + sorted(set(curves_by_skill) - set(SKILL_ORDER)):
        curves = curves_by_skill[skill]
        length = max((len(c) for c in curves), default=0)
        med, low, high = [], [], []
        for i in range(length):
            column = sorted(c[i] for c in curves if len(c) > i)
            med.append(statistics.median(column))
            low.append(column[len(column) // 4])
            high.append(column[(3 * len(column)) // 4])
        xs = list(range(1, length + 1))
        ax.plot(xs, med, "o-", label=f"{skill} (median)", color=SKILL_COLOURS.get(skill))
        ax.fill_between(xs, low, high, alpha=0.2, color=SKILL_COLOURS.get(skill))
    ax.set_title("Coins earned minus spent over a run from a fresh save (quartiles shaded)")
    ax.set_xlabel("level attempt")
    ax.set_ylabel("coins")
    ax.grid(alpha=0.3)
    ax.legend(fontsize=8)
    return _png(fig)


def _table(headers, rows):
    head = "".join(f"<th>{html.escape(str(h))}</th>" for h in headers)
    body = "".join("<tr>" + "".join(f"<td>{html.escape(str(c))}</td>" for c in r) + "</tr>" for r in rows)
    return f"<table><tr>{head}</tr>{body}</table>"


def _fmt(v, pattern="{:.1f}"):
    return "–" if v is None else pattern.format(v)


def write_html(path, levels, flags, curves_by_skill, milestones_by_skill, statuses, sweep, bands):
    parts = [
        "<!doctype html><html><head><meta charset='utf-8'><title>Horde balance report</title><style>",
        "body{font-family:sans-serif;margin:2em;color:#222}table{border-collapse:collapse;margin:1em 0}",
        "td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}th{background:#eee}",
        ".bad{color:#b00;font-weight:bold}img{max-width:100%}</style></head><body>",
        "<h1>Horde balance report</h1>",
        "<p>" + html.escape(sweep) + "</p>",
        "<h2>Runs</h2>",
        _table(["status", "runs"], sorted(statuses.items())),
        "<h2>Levels outside the target bands</h2>",
        "<p>Bands: " + html.escape(", ".join(f"{k} = {v}" for k, v in bands.items())) + "</p>",
    ]
    if flags:
        parts.append(_table(["skill", "save", "level", "rule", "what"],
                            [(f["skill"], f["save"], f["number"], f["rule"], f["message"]) for f in flags]))
    else:
        parts.append("<p>Every level is inside the bands.</p>")
    parts += [
        "<h2>Win rate per level (95 % Wilson intervals)</h2>",
        _per_save_plot(levels, "win rate", lambda s: s["winRate"], "wins / attempts",
                       error=lambda s: (s["ciLow"], s["ciHigh"]), ylim=(-0.02, 1.02)),
        "<h2>Time to win</h2>",
        _per_save_plot(levels, "time to win", lambda s: s["timeToWin"], "game seconds"),
        "<h2>Deaths and revivals per attempt</h2>",
        _per_save_plot(levels, "deaths", lambda s: s["deaths"], "deaths per attempt"),
        _per_save_plot(levels, "revivals", lambda s: s["revivals"], "revivals per attempt"),
        "<h2>Accuracy</h2>",
        _per_save_plot(levels, "accuracy", lambda s: s["accuracy"], "hits / shots", ylim=(0, 1.02)),
        "<h2>Money</h2>",
        _money_plot(curves_by_skill) if curves_by_skill else "<p>No run from a fresh save.</p>",
        "<h2>Purchases and evolutions (runs from a fresh save)</h2>",
        _table(["skill", "runs", "runs that bought a part", "median attempt of the first part",
                "runs that evolved", "median attempt of the first evolution"],
               [(skill, len(m), sum(1 for p, _ in m if p), _fmt(_median([p for p, _ in m if p]), "{:.0f}"),
                 sum(1 for _, e in m if e), _fmt(_median([e for _, e in m if e]), "{:.0f}"))
                for skill, m in milestones_by_skill.items()]),
        "<h2>All levels</h2>",
        _table(["skill", "save", "level", "name", "attempts", "wins", "win rate", "95 % interval",
                "time to win (s)", "deaths", "revivals", "accuracy"],
               [(k[0], k[1], k[2], s["name"] or "", s["attempts"], s["wins"], f"{s['winRate']:.1%}",
                 f"{s['ciLow']:.1%}–{s['ciHigh']:.1%}", _fmt(s["timeToWin"]), _fmt(s["deaths"], "{:.2f}"),
                 _fmt(s["revivals"], "{:.2f}"), _fmt(s["accuracy"], "{:.1%}"))
                for k, s in sorted(levels.items(), key=lambda kv: (_skill_key(kv[0][0]), kv[0][1], kv[0][2]))]),
        "</body></html>",
    ]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))


def _skill_key(skill):
    return SKILL_ORDER.index(skill) if skill in SKILL_ORDER else len(SKILL_ORDER)


def _median(values):
    return statistics.median(values) if values else None
