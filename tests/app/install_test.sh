#!/usr/bin/env bash
# The Debian package: built by CPack from this build, unpacked with `dpkg -x` into a temporary root,
# and run from there out of another working folder with no HORDE_ASSETS: the installed game must find
# its own data. Also: the package's files and dependencies, the cache it carries (a first launch
# makes nothing; a damaged entry is made again into the user's cache), the manual page against
# --help, and WAV clips following --assets.
set -u
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
ok() { echo "ok   $1"; }
bad() { echo "FAIL $1"; fail=1; }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"; echo "FAIL cpack"; exit 1
fi
deb="$(ls "$work"/pkg/*.deb 2>/dev/null | head -1)"
[ -n "$deb" ] || { echo "FAIL no .deb written"; exit 1; }
ok "cpack wrote $(basename "$deb")"

depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2 libbullet libsqlite3 fonts-dejavu-core; do
  if grep -q "$lib" <<<"$depends"; then ok "depends on $lib"; else bad "Depends lacks $lib: $depends"; fi
done

dpkg -x "$deb" "$work/root"
for f in usr/bin/horde usr/share/horde/assets/build.json usr/share/applications/horde.desktop \
         usr/share/man/man6/horde.6.gz usr/share/icons/hicolor/16x16/apps/horde.png \
         usr/share/icons/hicolor/48x48/apps/horde.png usr/share/icons/hicolor/256x256/apps/horde.png; do
  if [ -s "$work/root/$f" ]; then ok "installs $f"; else bad "the package lacks $f"; fi
done
# A PNG of the size its folder names.
png="$work/root/usr/share/icons/hicolor/48x48/apps/horde.png"
size=$(/usr/bin/python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not a png")' "$png")
if [ "$size" = 48x48 ]; then ok "48x48 icon is a 48x48 PNG"; else bad "48x48 icon is $size"; fi

horde="$work/root/usr/bin/horde"
mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || exit 1
out=$(env -u HORDE_ASSETS "$horde" --version 2>&1)
if [[ "$out" == "horde "* ]]; then ok "installed --version: $out"; else bad "installed --version: $out"; fi
out=$(env -u HORDE_ASSETS "$horde" --check-data 2>&1)
status=$?
if [ $status -eq 0 ] && grep -qF "under $work/root/usr/share/horde/assets" <<<"$out"; then
  ok "installed --check-data reads the installed data"
else
  bad "installed --check-data (exit $status): $(tail -3 <<<"$out")"
fi
# The cache the build made beside the data: the icons, the glyphs, the sounds and a navigation mesh
# for each level. A first launch with an empty user cache reads all it needs from it and makes
# nothing; the installed files are only read.
cache="$work/root/usr/share/horde/cache"
meshes=$(ls "$cache"/navmesh-*.bin 2>/dev/null | wc -l)
if [ -s "$(ls "$cache"/icons-*.bin 2>/dev/null | head -1)" ] && [ "$meshes" -ge 7 ] && ls "$cache"/clip-*.bin >/dev/null 2>&1; then
  ok "installs the cache ($(ls "$cache" | wc -l) entries, $meshes navigation meshes)"
else
  bad "the package's cache is incomplete: $(ls "$cache" 2>&1 | head -5)"
fi
launch_line() {
  env -u HORDE_ASSETS -u HORDE_SHIPPED_CACHE HORDE_CACHE_DIR="$work/usercache" "$horde" --headless --frames 1 \
    --save "$work/cache-progress.db" --log-level debug 2>&1 | grep -F "launch: first frame"
}
line=$(launch_line)
if grep -qE "cache: [0-9]+ read \([1-9][0-9]* shipped\), 0 made, 0 refused" <<<"$line" && [ ! -e "$work/usercache" ]; then
  ok "a first launch reads the installed cache and makes nothing"
else
  bad "a first launch with the installed cache: ${line:-no launch line}; user cache: $(ls "$work/usercache" 2>&1)"
fi
# A damaged installed entry is never used: the launch makes it again and keeps it in the user's
# cache, where the next launch finds it.
icons="$(ls "$cache"/icons-*.bin | head -1)"
printf 'X' | dd of="$icons" bs=1 seek=$(( $(stat -c %s "$icons") - 1 )) conv=notrunc status=none
line=$(launch_line)
kept=$(ls "$work/usercache"/icons-*.bin 2>/dev/null | wc -l)
if grep -qE ", 1 made, 1 refused" <<<"$line" && [ "$kept" -eq 1 ]; then
  ok "a damaged installed entry is made again into the user's cache"
else
  bad "a damaged installed entry: ${line:-no launch line}; user cache: $(ls "$work/usercache" 2>&1)"
fi
line=$(launch_line)
if grep -qE ", 0 made, 1 refused" <<<"$line"; then ok "the next launch reads it from the user's cache"; else bad "the next launch: $line"; fi

# Without its data beside it (and none at the prefix), the program says where it looked.
mkdir -p "$work/lonely/bin"
cp "$horde" "$work/lonely/bin/horde"
out=$(env -u HORDE_ASSETS "$work/lonely/bin/horde" --check-data 2>&1)
status=$?
if [ $status -ne 0 ] && grep -qF "$work/lonely/share/horde/assets" <<<"$out" && grep -qF -- "--assets DIR" <<<"$out"; then
  ok "a binary without its data names the folders it tried"
else
  bad "a binary without its data (exit $status): $out"
fi

# The manual page and --help come from one table: every option of --help is in the page.
man="$(gzip -dc "$work/root/usr/share/man/man6/horde.6.gz")"
grep -q '^\.TH HORDE 6' <<<"$man" || bad "the manual page has no .TH header"
missing=""
for opt in $("$horde" --help | grep -E '^  --' | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "\\fB${opt//-/\\-}\\fR" <<<"$man" || missing="$missing $opt"
done
if [ -z "$missing" ]; then ok "every --help option is in the manual page"; else bad "the manual page lacks:$missing"; fi
# ...and every option --help lists is one the parser knows. An option with a value is given none
# ("needs a value"); a switch is followed by the unknown --zz, so no run starts either way.
unknown=""
while read -r opt arg; do
  if [ -n "$arg" ]; then
    out=$("$horde" "$opt" 2>&1)
  else
    out=$("$horde" "$opt" --zz 2>&1)
  fi
  grep -qF "unknown option '$opt'" <<<"$out" && unknown="$unknown $opt"
done < <("$horde" --help | sed -nE 's/^  (--[a-z][a-z-]*)( [A-Zx]+)?  .*/\1\2/p')
if [ -z "$unknown" ]; then ok "every --help option parses"; else bad "--help lists options the parser refuses:$unknown"; fi
if "$horde" --help | grep -qi "installed ones"; then bad "--help still speaks of installed ones"; else ok "--help says where the data is found"; fi

# WAV clips are read from the --assets folder, wherever the program is started from.
cp -r "$work/root/usr/share/horde/assets" "$work/data"
/usr/bin/python3 - "$work/data" <<'PY'
import json, struct, sys, wave
root = sys.argv[1]
with wave.open(root + "/audio/probe.wav", "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", (i % 50) * 600 - 15000) for i in range(2205)))
path = root + "/audio/world.json"
doc = json.load(open(path))
doc["assets"].append({"type": "AudioClip", "id": "probe_wav", "file": "audio/probe.wav"})
json.dump(doc, open(path, "w"))
PY
out=$(env -u HORDE_ASSETS "$horde" --check-data --assets "$work/data" 2>&1)
status=$?
if [ $status -eq 0 ]; then ok "a WAV clip loads from --assets"; else bad "a WAV clip from --assets (exit $status): $(tail -3 <<<"$out")"; fi
rm "$work/data/audio/probe.wav"
out=$(env -u HORDE_ASSETS "$horde" --check-data --assets "$work/data" 2>&1)
if grep -qF "probe_wav" <<<"$out" && grep -qF "$work/data/audio/probe.wav" <<<"$out"; then
  ok "a missing WAV clip is named with its path under --assets"
else
  bad "a missing WAV clip: $(tail -3 <<<"$out")"
fi
exit $fail
