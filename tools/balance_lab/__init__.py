"""The balance lab: sweeps the headless autoplay bot over seeds, skill profiles and starting saves,
gathers the run reports into one SQLite file and writes an HTML report with plots."""
