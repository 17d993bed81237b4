#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the benchmarks of a Release build and prints one Markdown table of their figures.

Each measure is taken several times; the table gives min, median and max. Called by
scripts/bench.sh, which builds first.
"""

import argparse
import json
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile


def run(command, env=None, limit=1800):
    """The command's standard output; stops the run when it fails or takes longer than `limit`
    seconds (with every process it started, so no simulator is left holding its output)."""
    child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env,
                             start_new_session=True)
    try:
        out, err = child.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        out, err = child.communicate()
        sys.exit("%s took longer than %d s:\n%s%s" % (" ".join(command), limit, out, err))
    if child.returncode != 0:
        sys.exit("%s failed (%d):\n%s%s" % (" ".join(command), child.returncode, out, err))
    return out


def gbench(program, repetitions, env=None):
    """Google Benchmark results: name -> list of the real time of each repetition, in ms."""
    out = run([program, "--benchmark_repetitions=%d" % repetitions, "--benchmark_format=json",
               "--benchmark_report_aggregates_only=false", "--benchmark_display_aggregates_only=false"], env)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    times = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        if entry.get("error_occurred"):
            sys.exit("%s: %s: %s" % (program, entry["run_name"], entry.get("error_message", "error")))
        times.setdefault(entry["run_name"], []).append(entry["real_time"] * scale[entry["time_unit"]])
    return times


def matches(pattern, text, what):
    found = re.findall(pattern, text)
    if not found:
        sys.exit("no %s in:\n%s" % (what, text))
    values = []
    for value in found:
        values += [float(v) for v in value] if isinstance(value, tuple) else [float(value)]
    return values


def peak_rss_mb(command, env):
    """Peak resident memory of one run of the command, in MB (a fresh interpreter per run, so
    that only this child counts)."""
    probe = ("import resource, subprocess, sys\n"
             "done = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
             "print(done.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    status, kib = run([sys.executable, "-c", probe] + command, env).split()
    if status != "0":
        sys.exit("%s failed (%s)" % (" ".join(command), status))
    return int(kib) / 1024.0


# The three ways a transfer is made, as named in vm_link_bench's and vm_gui_link_bench's output.
CLIENTS = (("gui", "main window (X server)"), ("session", "link session"), ("cli", "vmprog-cli"))


def paced_ratios(out, clients, ratios):
    """Adds each client's paced read and write ratios found in a benchmark's output."""
    for client in clients:
        for direction in ("read", "write"):
            ratios.setdefault((client, direction), []).extend(
                matches(r"%s 9600 baud %s: .*?ratio ([\d.]+)" % (client, direction), out,
                        "%s %s ratio" % (client, direction)))


class BusyProcesses:
    """Processes that keep the processors busy while a block runs (a loaded machine)."""

    def __init__(self, count):
        self.count = count
        self.children = []

    def __enter__(self):
        spin = "while True:\n    pass\n"
        self.children = [subprocess.Popen([sys.executable, "-c", spin]) for _ in range(self.count)]
        return self

    def __exit__(self, *_):
        for child in self.children:
            child.kill()
            child.wait()


class Table:
    def __init__(self):
        self.rows = []

    def add(self, measure, values, unit, digits=2):
        values = sorted(values)
        fmt = "%%.%df" % digits
        self.rows.append((measure, fmt % values[0], fmt % statistics.median(values), fmt % values[-1], unit,
                          str(len(values))))

    def markdown(self):
        lines = ["| measure | min | median | max | unit | runs |", "|---|---:|---:|---:|---|---:|"]
        for measure, low, middle, high, unit, runs in self.rows:
            lines.append("| %s | %s | %s | %s | %s | %s |" % (measure, low, middle, high, unit, runs))
        return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True, help="the Release build folder")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--paced-repetitions", type=int, default=3)
    parser.add_argument("--loaded-repetitions", type=int, default=1)
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    programs = {name: os.path.join(args.build, "src", folder, name)
                for name, folder in (("vmprog", "app"), ("vmprog-cli", "cli"), ("vmprog-sim", "sim"))}
    scratch = tempfile.TemporaryDirectory(prefix="vmprog-bench-")
    # The programs keep settings and backups under HOME: a throw-away one.
    env = dict(os.environ, HOME=scratch.name, XDG_CONFIG_HOME=os.path.join(scratch.name, "config"),
               XDG_DATA_HOME=os.path.join(scratch.name, "data"), QT_QPA_PLATFORM="offscreen")
    table = Table()
    repetitions = args.repetitions
    xvfb = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "xvfb-run.sh")]

    def progress(what):
        print("... " + what, file=sys.stderr, flush=True)

    progress("start-up, offscreen and on a private X server")
    # One run measures both: offscreen, then on the X server scripts/xvfb-run.sh starts (Xvfb
    # with openbox), vmprog and the floor program interleaved.
    startup_runs = max(3, repetitions * 3)
    startup = run([os.path.join(root, "scripts", "xvfb-run.sh"), os.path.join(bench, "vm_startup_bench"),
                   programs["vmprog"], str(startup_runs), os.path.join(bench, "vm_startup_floor")], env)

    def startup_row(measure, prefix):
        pattern = r"%s, \d+ runs: median ([\d.]+) ms, min ([\d.]+) ms, max ([\d.]+) ms" % prefix
        middle, low, high = matches(pattern, startup, measure)
        table.rows.append((measure, "%.1f" % low, "%.1f" % middle, "%.1f" % high, "ms", str(startup_runs)))

    startup_row("Start-up to the painted main window with its grid (offscreen)", r"offscreen: vmprog [^,]*")
    startup_row("Start-up to the painted main window with its grid (X server)", r"X display \S+: vmprog [^,]*")
    startup_row("Start-up of a bare window with a 203-row table (X server, the floor)", r"X display \S+: floor [^,]*")
    ratio, = matches(r"ratio of the medians, vmprog to the floor: ([\d.]+)", startup, "start-up ratio")
    table.rows.append(("Start-up on the X server, vmprog to the floor (ratio of the medians)", "", "%.2f" % ratio,
                       "", "ratio", str(startup_runs)))

    progress("main window")
    window = gbench(os.path.join(bench, "vm_window_bench"), repetitions, env)
    table.add("File > Open of a full image, grid filled and painted", window["BM_OpenFullImage"], "ms")
    table.add("Language switch, English to Chinese and back", window["BM_LanguageSwitchThereAndBack"], "ms")
    table.add("Port dialog opened, shown and closed", window["BM_PortDialog"], "ms")
    grid = gbench(os.path.join(bench, "vm_grid_bench"), repetitions, env)
    table.add("Channel grid refresh and paint (demo channels)", grid["BM_GridRefreshAndPaint"], "ms", 3)

    progress("codec and text forms")
    core = gbench(os.path.join(bench, "vm_bench"), repetitions, env)
    table.add("Encode an image record (demo)", [t * 1000 for t in core["BM_EncodeDemoRecord"]], "µs", 1)
    table.add("Decode an image record (demo)", [t * 1000 for t in core["BM_DecodeDemoRecord"]], "µs", 1)
    for size, label in ((16 << 10, "16 KB"), (1 << 20, "1 MB"), (16 << 20, "16 MB")):
        table.add("Encode %s of varied bytes" % label, core["BM_EncodeVariedBytes/%d" % size], "ms", 3)
        table.add("Encode %s of sparse bytes" % label, core["BM_EncodeSparseBytes/%d" % size], "ms", 3)
    table.add("CSV export of a full image (200 channels)", [t * 1000 for t in core["BM_CsvExportFullImage"]], "µs", 0)
    table.add("CSV import of a full image", [t * 1000 for t in core["BM_CsvImportFullImage"]], "µs", 0)
    table.add("YAML export of a full image", [t * 1000 for t in core["BM_YamlExportFullImage"]], "µs", 0)
    table.add("YAML import of a full image", [t * 1000 for t in core["BM_YamlImportFullImage"]], "µs", 0)

    progress("transfers (paced ones take 20 s and more each)")
    steps = {"read": [], "write": []}
    ratios = {}  # (client, direction) -> ratios to the line time
    for _ in range(args.paced_repetitions):
        out = run([os.path.join(bench, "vm_link_bench"), programs["vmprog-sim"], programs["vmprog-cli"]], env)
        read_step, write_step = matches(r"unpaced: read [\d.]+ s \(([\d.]+) us per step\), write [\d.]+ s \(([\d.]+) us",
                                        out, "unpaced step times")[0:2]
        steps["read"].append(read_step)
        steps["write"].append(write_step)
        paced_ratios(out, ("session", "cli"), ratios)
    progress("transfers from the main window, on an X server")
    out = run(xvfb + [os.path.join(bench, "vm_gui_link_bench"), programs["vmprog-sim"], str(args.paced_repetitions)],
              dict(env, QT_QPA_PLATFORM="xcb"))
    paced_ratios(out, ("gui",), ratios)
    table.add("Clone software time per step, read (unpaced simulator)", steps["read"], "µs", 1)
    table.add("Clone software time per step, write (unpaced simulator)", steps["write"], "µs", 1)
    for client, label in CLIENTS:
        for direction in ("read", "write"):
            table.add("Full %s paced at 9600 baud, %s, as a ratio to the line time" % (direction, label),
                      ratios[(client, direction)], "ratio", 3)

    progress("transfers on a loaded machine (%d busy processes)" % (2 * os.cpu_count()))
    loaded = {}
    retries = []
    with BusyProcesses(2 * os.cpu_count()):
        for _ in range(args.loaded_repetitions):
            out = run([os.path.join(bench, "vm_link_bench"), programs["vmprog-sim"], programs["vmprog-cli"]], env)
            paced_ratios(out, ("session", "cli"), loaded)
            retries += matches(r"session 9600 baud \w+: .*?(\d+) automatic retries", out, "retries")
        out = run(xvfb + [os.path.join(bench, "vm_gui_link_bench"), programs["vmprog-sim"],
                          str(args.loaded_repetitions)], dict(env, QT_QPA_PLATFORM="xcb"))
        paced_ratios(out, ("gui",), loaded)
    for client, label in CLIENTS:
        for direction in ("read", "write"):
            table.add("Full %s paced, %s, with two busy processes per core, as a ratio to the line time" %
                      (direction, label), loaded[(client, direction)], "ratio", 3)
    table.add("Automatic retries per transfer with two busy processes per core (link session)", retries, "", 0)

    several = {4: [], 8: []}
    for _ in range(args.paced_repetitions):
        out = run([os.path.join(bench, "vm_several_bench"), programs["vmprog-sim"], "1", "4", "8"], env)
        for radios in several:
            several[radios] += matches(r"%d radios at 9600 baud: .*?ratio to one radio ([\d.]+)" % radios, out,
                                       "%d-radio ratio" % radios)
    for radios, values in several.items():
        table.add("%d radios written at once, as a ratio to one (vmprog-cli)" % radios, values, "ratio", 3)

    progress("peak memory")
    full = os.path.join(scratch.name, "full.tw")
    listing = os.path.join(scratch.name, "full.csv")
    with open(listing, "w") as f:
        f.write(full_channel_list())
    run([programs["vmprog-cli"], "demo", "--model", "0x31", "-o", full], env)
    run([programs["vmprog-cli"], "import-csv", full, listing, "-o", full], env)
    settings = os.path.join(scratch.name, "settings.ini")
    gui = [peak_rss_mb([programs["vmprog"], "--quit-when-shown", "--settings", settings, full], env)
           for _ in range(repetitions)]
    table.add("Peak memory of vmprog with a full image (offscreen)", gui, "MB", 1)
    cli = []
    for _ in range(repetitions):
        sim = subprocess.Popen([programs["vmprog-sim"], "--no-pacing", "--once", "--quiet", "--image", full],
                               stdout=subprocess.PIPE, text=True, env=env)
        device = sim.stdout.readline().strip()
        cli.append(peak_rss_mb([programs["vmprog-cli"], "read", "--port", device, "-o",
                                os.path.join(scratch.name, "read.tw")], env))
        sim.wait(timeout=30)
    table.add("Peak memory of vmprog-cli read (full image)", cli, "MB", 1)

    print(table.markdown())


def full_channel_list():
    """The 200-channel list of bench/FullImage.h, for the programs run from here."""
    modes = ["", "Tone", "TSQL"]
    tones = ["67.0", "71.9", "74.4", "77.0", "79.7", "82.5", "85.4"]
    lines = ["Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Power"]
    for channel in range(200):
        lines.append("%d,CH%03d,%.6f,%s,%.6f,%s,%s,%s,%s" % (
            channel, channel, 400.0125 + channel * 0.4375, "+" if channel % 4 == 0 else "",
            2.0 if channel % 4 == 0 else 0.0, modes[channel % 3], tones[channel % 5], tones[channel % 7],
            "High" if channel % 2 == 0 else "Low"))
    return "\r\n".join(lines) + "\r\n"


if __name__ == "__main__":
    main()
