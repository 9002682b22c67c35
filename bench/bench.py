#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""Zunpo's benchmark: runs the game and its bench programs and prints each
figure beside its reference and its target. Started by ./bench/run.

Everything it needs it starts itself, each with a private runtime folder, and
stops again: an X server (Xvfb), a PulseAudio server and a PipeWire server
(pipewire, wireplumber and pipewire-pulse, on a private D-Bus), each with a
null sink.
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

STARTUP_RUNS = 31  # a shared machine moves single starts by several ms

lines = []


def say(text=""):
    print(text, flush=True)
    lines.append(text)


def parse(output):
    """The bench programs' 'spread NAME median p99 worst count p95' and
    'value NAME x' lines, as a dictionary."""
    figures = {}
    for line in output.splitlines():
        parts = line.split()
        if len(parts) == 7 and parts[0] == "spread":
            figures[parts[1]] = dict(median=float(parts[2]), p99=float(parts[3]),
                                     worst=float(parts[4]), count=int(parts[5]),
                                     p95=float(parts[6]))
        elif len(parts) == 3 and parts[0] == "value":
            figures[parts[1]] = float(parts[2])
        elif parts and parts[0] == "error":
            figures.setdefault("errors", []).append(line)
    return figures


class Services:
    """The servers the benchmark starts, stopped again whatever happens."""

    def __init__(self, root):
        self.root = root
        self.procs = []

    def start(self, name, argv, env, **kw):
        log = open(os.path.join(self.root, name + ".log"), "wb")
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT, start_new_session=True, **kw)
        self.procs.append(proc)
        return proc

    def stop(self, proc):
        if proc.poll() is None:
            try:
                os.kill(proc.pid, signal.SIGCONT)
                proc.terminate()
                proc.wait(timeout=5)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                proc.kill()
                proc.wait()
        if proc in self.procs:
            self.procs.remove(proc)

    def stop_all(self):
        for proc in reversed(list(self.procs)):
            self.stop(proc)


def wait_for(check, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if check():
            return
        time.sleep(0.05)
    raise RuntimeError("timed out waiting for " + what)


def private_dir(parent, name):
    path = os.path.join(parent, name)
    os.makedirs(path, mode=0o700, exist_ok=True)
    os.chmod(path, 0o700)
    return path


def start_xvfb(services, root):
    # Xvfb picks a free display itself and writes its number once it listens:
    # probing for a free number races with other servers starting at once.
    read_end, write_end = os.pipe()
    services.start("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                            "-nolisten", "tcp"], dict(os.environ), pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return ":" + number


def pactl_ok(env):
    return subprocess.run(["pactl", "info"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def start_pulseaudio(services, root):
    runtime = private_dir(root, "pulse-runtime")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=private_dir(root, "pulse-home"))
    env.pop("PULSE_SERVER", None)
    server = services.start("pulseaudio", [
        "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
        "--load=module-null-sink sink_name=nullsink rate=44100 format=float32le",
        "--load=module-native-protocol-unix"], env)
    socket = os.path.join(runtime, "pulse", "native")
    client = dict(os.environ, XDG_RUNTIME_DIR=runtime, PULSE_SERVER="unix:" + socket)
    wait_for(lambda: os.path.exists(socket) and pactl_ok(client), 15, "PulseAudio")
    return server, client


def start_pipewire(services, root):
    runtime = private_dir(root, "pipewire-runtime")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=private_dir(root, "pipewire-home"))
    env.pop("PULSE_SERVER", None)
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"], env=env, capture_output=True, text=True, check=True)
    address, pid = bus.stdout.split()[:2]
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    procs = [services.start("pipewire", ["pipewire"], env)]
    wait_for(lambda: os.path.exists(os.path.join(runtime, "pipewire-0")), 10, "pipewire")
    procs.append(services.start("wireplumber", ["wireplumber"], env))
    procs.append(services.start("pipewire-pulse", ["pipewire-pulse"], env))
    socket = os.path.join(runtime, "pulse", "native")
    client = dict(os.environ, XDG_RUNTIME_DIR=runtime, PULSE_SERVER="unix:" + socket)
    wait_for(lambda: os.path.exists(socket) and pactl_ok(client), 15, "pipewire-pulse")
    subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=nullsink", "rate=44100"],
                   env=client, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["pactl", "set-default-sink", "nullsink"], env=client, check=True)
    time.sleep(1)
    return procs, client, int(pid)


def start_keeper(services, client):
    # The monitor records only while some stream plays: a silent one keeps it going.
    return services.start("keeper", [
        "pacat", "--playback", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
        "--latency-msec=20", "/dev/zero"], client)


def run(argv, env, timeout):
    if not os.access(argv[0], os.X_OK):
        return dict(errors=["%s was not built here" % os.path.basename(argv[0])])
    done = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=timeout)
    figures = parse(done.stdout)
    if done.returncode != 0:
        figures.setdefault("errors", []).append(
            "%s exited %d: %s" % (os.path.basename(argv[0]), done.returncode,
                                  (done.stdout + done.stderr).strip()[-400:]))
    return figures


# --- start-up -----------------------------------------------------------------

# A first frame is complete once its pixels have stayed the same this long.
SETTLE_MS = 700
# How long a program runs offscreen before its peak memory is read: start-up and
# the work after the first frame are over well before.
OFFSCREEN_HOLD_S = 1.5


def watched(b, argv, save=None):
    """Exec to the last change of the window's pixels on the X server, in ms, the
    program's peak RSS by then and once settled, in MB."""
    watch = [b.program("zunpo_bench_framewatch")] + (["--save", save] if save else [])
    f = run(watch + [str(SETTLE_MS)] + argv, b.xcb, timeout=60)
    if "errors" in f:
        # Once seen: the watcher could not reach the display in mid-run.
        xvfb = [p for p in b.services.procs if p.args[0] == "Xvfb"]
        alive = bool(xvfb) and xvfb[0].poll() is None
        log = open(os.path.join(b.root, "xvfb.log"), errors="replace").read()[-600:]
        raise RuntimeError("; ".join(f["errors"]) + " (Xvfb alive: %s; its log: %s)" % (alive, log))
    return f["startup_ms"], (f["frame_mb"], f["peak_mb"])


def offscreen_peak(argv, env):
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(OFFSCREEN_HOLD_S)
    proc.kill()
    _, _, usage = os.wait4(proc.pid, 0)
    proc.returncode = -9
    return usage.ru_maxrss / 1024.0


def startup(b):
    """The game and its floors, taken in turns so that all see the same machine."""
    frame = os.path.join(b.root, "first-frame.rgb32")
    floor = b.program("zunpo_bench_floor")
    programs = {
        "game": [b.program("zunpo")],
        "picture": [floor, "picture", frame],
        "caption": [floor, "caption", frame],
        "bare": [floor, "bare"],
    }
    watched(b, programs["game"], save=frame)  # the frame the floors show, and a warm-up
    runs = {name: [] for name in programs}
    for i in range(STARTUP_RUNS):
        names = list(programs)
        names = names[i % len(names):] + names[:i % len(names)]  # nobody always first
        for name in names:
            runs[name].append(watched(b, programs[name]))
    ms = {name: statistics.median(t for t, _ in r) for name, r in runs.items()}
    mb = {name: statistics.median(m[0] for _, m in r) for name, r in runs.items()}
    settled = {name: statistics.median(m[1] for _, m in r) for name, r in runs.items()}
    every = {name: sorted(t for t, _ in r) for name, r in runs.items()}
    return ms, mb, settled, every


def report_startup(b):
    say("Start-up: exec to the main window's pixels on Xvfb settled (unchanged %d ms), "
        "median of %d runs" % (SETTLE_MS, STARTUP_RUNS))
    if not os.access(b.program("zunpo_bench_framewatch"), os.X_OK):
        b.failed("start-up", "zunpo_bench_framewatch was not built here (needs Xlib's headers)")
        return
    ms, mb, settled, every = startup(b)
    g = ms["game"]
    say("  game %.1f ms; floors: its first frame as one picture %.1f ms, with one caption "
        "%.1f ms; bare window %.1f ms" % (g, ms["picture"], ms["caption"], ms["bare"]))
    say("  the game against them: %.2fx the picture, %.2fx the caption, %.2fx the bare window"
        % (g / ms["picture"], g / ms["caption"], g / ms["bare"]))
    for name, times in every.items():
        say("    all runs, %-8s %s" % (name + ":", " ".join("%.0f" % t for t in times)))
    b.judge("start-up", g <= 1.05 * ms["caption"], "start-up within 1.05x the caption floor")
    say("  peak RSS on Xvfb by the first frame: game %.1f MB, bare window %.1f MB: %.2fx"
        % (mb["game"], mb["bare"], mb["game"] / mb["bare"]))
    b.judge("memory", mb["game"] <= 1.3 * mb["bare"], "peak memory within 1.3x the bare window")
    say("  peak RSS once settled, with the sound opened after the first frame: game %.1f MB, "
        "bare window %.1f MB" % (settled["game"], settled["bare"]))
    game = statistics.median(offscreen_peak([b.program("zunpo")], b.offscreen) for _ in range(5))
    bare = statistics.median(
        offscreen_peak([b.program("zunpo_bench_floor"), "bare"], b.offscreen) for _ in range(5))
    say("  peak RSS offscreen after %.1f s, sound opened: game %.1f MB, bare window %.1f MB: %.2fx"
        % (OFFSCREEN_HOLD_S, game, bare, game / bare))
    say()


# --- callgrind ------------------------------------------------------------------

def callgrind(build, env, root):
    out = os.path.join(root, "callgrind")
    os.makedirs(out, exist_ok=True)
    base = os.path.join(out, "callgrind.out")
    done = subprocess.run(["valgrind", "--tool=callgrind", "--instr-atstart=no",
                           "--collect-atstart=no", "--callgrind-out-file=" + base,
                           os.path.join(build, "zunpo_bench_cost"), build],
                          env=dict(env, QT_QPA_PLATFORM="offscreen"), capture_output=True,
                          text=True, timeout=1800)
    repeats = 1
    m = re.search(r"repeats (\d+)", done.stdout)
    if m:
        repeats = int(m.group(1))
    counts = {}
    for name in sorted(os.listdir(out)):
        text = open(os.path.join(out, name), errors="replace").read()
        trigger = re.search(r"^desc: Trigger: Client Request: (\S+)", text, re.M)
        total = re.search(r"^(?:totals|summary): (\d+)", text, re.M)
        if trigger and total:
            counts[trigger.group(1)] = int(total.group(1)) / repeats
    if not counts:
        counts["errors"] = [done.stderr[-400:]]
    return counts


# --- the report -------------------------------------------------------------------

def spread_text(s, unit="ms"):
    return "median %.3f, p95 %.3f, p99 %.3f, worst %.3f %s (n=%d)" % (
        s["median"], s["p95"], s["p99"], s["worst"], unit, s["count"])


class Bench:
    """What every part of the report shares: the build, the servers and the
    environments the programs run in, and the figures that missed so far."""

    def __init__(self, build, root, services):
        self.build = build
        self.root = root
        self.services = services
        self.misses = []
        self.pauses = {}  # each platform's rhythm figures, for START's pause

    def program(self, name):
        return os.path.join(self.build, name)

    def judge(self, name, ok, text):
        say("    %-74s %s" % (text, "meets target" if ok else "MISSES target"))
        if not ok:
            self.misses.append(name)

    def failed(self, name, text):
        say("  " + text)
        self.misses.append(name)


# --- rhythm ---------------------------------------------------------------------------

# The game's ticks are judged against the same timer's ticks on a thread that does
# nothing else, started at the same instant: the reference carries whatever the
# machine does to a tick in this run, so a busy machine moves both. The game may be
# at most TICK_SLACK_MS later at the 99th percentile. Its ten lanes and countdown
# share one thread and fall due together on the grid (every lane every 300 ms, the
# countdown with them every 3 s), so the last of a batch waits for the others'
# handling, which the reference never does; and one millisecond is what Qt's own
# precise timer loses to its rounding (it waits in whole milliseconds, as the
# reference QTimer's line shows), so a game within reference + 1 ms keeps its
# rhythm at least as well as a bare Qt precise timer on an idle thread would. A bare
# ratio would not do: the reference's p99 is a tenth of a millisecond on a quiet
# machine, where a few microseconds of handling would double it.
#
# Both the lanes and the countdown are held to the 300 ms reference. The
# countdown's 60 ticks make its p99 its worst tick; the 1000 ms reference's p99 is
# its worst tick too, so one hiccup on the idle thread would move the limit by
# milliseconds (2.1 ms in one run, 4.1 in the next). The 300 ms reference's p99 is
# its third worst of 200, the same point of the spread as the worst of 60 (about
# 98.5 % either way), and steadier.
TICK_SLACK_MS = 1.0


def judge_ticks(b, name, what, game, reference, rank="p99"):
    """The game's ticks at one rank of their spread against the reference's at the
    same rank. A rank is judged only where it is more than one tick: of a game's
    60 countdown ticks the p99 is the single worst, which one scheduler hiccup of
    the machine decides, so the countdown is judged at p95 (its third worst)."""
    limit = reference[rank] + TICK_SLACK_MS
    ratio = game[rank] / reference[rank] if reference[rank] > 0 else float("inf")
    b.judge("%s %s %s" % (what, rank, name), game[rank] <= limit,
            "%s %s %.3f ms, %.1fx the reference's %.3f; within it + %.1f ms" % (
                what, rank, game[rank], ratio, reference[rank], TICK_SLACK_MS))


def report_rhythm(b):
    say("Rhythm and cost over a whole 60-second game (PulseAudio answering)")
    for name, env in (("Xvfb", b.xcb), ("offscreen", b.offscreen)):
        r = run([b.program("zunpo_bench_rhythm"), b.build], env, 200)
        if "errors" in r:
            b.failed("rhythm " + name, "%s: %s" % (name, "; ".join(r["errors"])))
            continue
        lane, count = r["lane_tick_deviation_ms"], r["countdown_tick_deviation_ms"]
        lane_ref, count_ref = r["reference_lane_tick_deviation_ms"], r["reference_countdown_tick_deviation_ms"]
        say("  %s:" % name)
        say("    lane ticks against the 300 ms grid:       " + spread_text(lane))
        say("      reference, the game's timer alone on a thread: " + spread_text(lane_ref))
        say("    countdown ticks against the 1000 ms grid: " + spread_text(count))
        say("      the game's timer alone on a thread, 1000 ms:    " + spread_text(count_ref))
        say("    Qt's precise QTimer alone on a thread, 300 ms:    " +
            spread_text(r["reference_qtimer_tick_deviation_ms"]))
        say("    game's end after 60.000 s from the pause's end: %+.3f ms" % r["game_end_drift_ms"])
        say("    CPU outside START's pause: %.3f %% of one core" % (100 * r["cpu_fraction_of_core"]))
        judge_ticks(b, name, "lane ticks'", lane, lane_ref)
        judge_ticks(b, name, "countdown's", count, lane_ref, rank="p95")
        # Far from what this machine shows either way, so left absolute.
        b.judge("drift " + name, abs(r["game_end_drift_ms"]) <= 20.0, "game's end within 20 ms of 60 s")
        b.judge("cpu " + name, r["cpu_fraction_of_core"] < 0.01, "under 1 % of one core")
        b.pauses[name] = r
    say()


# --- instructions -----------------------------------------------------------------------

def report_instructions(b):
    say("Instructions (callgrind, offscreen), per operation")
    if not os.access(b.program("zunpo_bench_cost"), os.X_OK):
        say("  not measured: zunpo_bench_cost was not built (valgrind's header is missing)")
        say()
        return
    counts = callgrind(b.build, b.offscreen, b.root)
    if "errors" in counts:
        say("  callgrind failed: %s" % counts["errors"])
    labels = [("lane-tick", "one lane tick (the tick's handling)"),
              ("lane-tick-with-repaint", "one lane tick and the repaint it causes"),
              ("catch", "one catch (the game's handling of the click)"),
              ("catch-by-click-with-repaint", "one catch from the press, with repaints"),
              ("plate-row-update", "one plate-row update (the rule)"),
              ("plate-row-shown", "the plate row shown again (20 plates)")]
    for key, label in labels:
        if key in counts:
            say("  %-50s %12.0f instructions" % (label, counts[key]))
    say()


# --- responsiveness -----------------------------------------------------------------------

def report_clicks(b):
    say("Responsiveness (Xvfb, clicks through XTest, PulseAudio answering)")
    c = run([b.program("zunpo_bench_click"), b.build, "40"], b.xcb, 240)
    if "errors" in c or "click_to_both_repainted_ms" not in c:
        b.failed("click", "click bench failed: %s" % c.get("errors"))
    else:
        say("  click to the piece's repaint: " + spread_text(c["click_to_piece_repaint_ms"]))
        say("  click to the plate's repaint: " + spread_text(c["click_to_plate_repaint_ms"]))
        say("  click to both repainted:      " + spread_text(c["click_to_both_repainted_ms"]))
        # One frame at 60 Hz: what the player sees, whatever the machine.
        b.judge("click", c["click_to_both_repainted_ms"]["worst"] <= 16.0,
                "a click answered within 16 ms worst case")
    say()


# --- playsound ---------------------------------------------------------------------------

# playsound is judged against the hand-off it rests on, timed on the same thread
# between its calls, so both meet the same machine: its p99 within
# PLAYSOUND_RATIO times the hand-off's. The call is that hand-off plus the clip
# cache's look at the file (a stat and its time), a few times the hand-off's cost
# (seven or eight at the median here); a call that waited for the server, or read
# and decoded the file, takes a millisecond or more, a hundred times the hand-off.
# Twenty sits between the two, wide enough that preemptions, which both see, do
# not move the verdict. The worst call is printed, not judged: one preemption in
# 300 calls decides it.
PLAYSOUND_RATIO = 20.0


def judge_playsound(b, judged, f, name):
    call, ref = f["playsound_ms_" + name], f["handoff_ms_" + name]
    ratio = call["p99"] / ref["p99"] if ref["p99"] > 0 else float("inf")
    b.judge(judged, ratio <= PLAYSOUND_RATIO,
            "playsound p99 %.3f ms, %.1fx the hand-off's %.3f; within %.0fx" % (
                call["p99"], ratio, ref["p99"], PLAYSOUND_RATIO))


def report_calls(b, label, name, env, pid, judged):
    """One condition's playsound calls, beside the bare hand-off timed between them."""
    f = run([b.program("zunpo_bench_sound"), "calls", b.build, name, str(pid)], env, 120)
    key = "playsound_ms_" + name
    if key not in f:
        b.failed(judged, "%s: failed %s" % (label, f.get("errors")))
        return
    ref = f["handoff_ms_" + name]
    say("  %-48s %s" % (label + ":", spread_text(f[key])))
    say("  %-48s %s" % ("  the calls not preempted by the machine:",
                        spread_text(f["playsound_unpreempted_ms_" + name])))
    say("  %-48s %d waited (voluntary switch), %d preempted" % (
        "", f["playsound_calls_that_waited_" + name], f["playsound_calls_preempted_" + name]))
    say("  %-48s %s" % ("  reference, the bare hand-off between them:", spread_text(ref)))
    say("  %-48s %d waited, %d preempted" % (
        "", f["handoff_calls_that_waited_" + name], f["handoff_calls_preempted_" + name]))
    if "open_play_close_ms_" + name in f:
        say("  %-48s %.3f ms" % ("  a new sound opened, played, closed, frozen:",
                                 f["open_play_close_ms_" + name]["worst"]))
    judge_playsound(b, judged, f, name)


def report_playsound(b):
    say("playsound: time for the call to return, 300 calls 10 ms apart, each followed 5 ms later")
    say("by the bare hand-off it rests on (lock, pointer, a waiting thread woken), on the same thread")
    nowhere = dict(b.base, PULSE_SERVER="unix:" + os.path.join(b.root, "no-server"))
    conditions = [("absent", "no server", nowhere, 0),
                  ("normal", "PulseAudio answering", b.pa, b.pa_server.pid),
                  ("slow", "server stopped 20 ms / running 5 ms in turns", b.pa, b.pa_server.pid),
                  ("frozen", "server frozen (SIGSTOP) throughout", b.pa, b.pa_server.pid)]
    for name, label, env, pid in conditions:
        report_calls(b, label, name, env, pid, "playsound " + name)
    say()


# --- sound onset, and PipeWire -----------------------------------------------------------

def report_onset(b):
    """Stops PulseAudio afterwards: what follows has PipeWire, or no server."""
    say("Sound onset at the null sink's monitor, game's get.wav against a raw stream written at the same instant")
    o = run([b.program("zunpo_bench_sound"), "onset", b.build, "30"], b.pa, 120)
    onset_report("PulseAudio", o, 3.0, b)
    b.services.stop(b.keeper)
    b.services.stop(b.pa_server)


def report_pipewire(b):
    try:
        pw_procs, pw, bus_pid = start_pipewire(b.services, b.root)
    except (RuntimeError, subprocess.CalledProcessError, FileNotFoundError) as error:
        b.failed("pipewire", "PipeWire: could not be started here (%s); PulseAudio only" % error)
        say()
        return
    keeper = start_keeper(b.services, pw)
    o = run([b.program("zunpo_bench_sound"), "onset", b.build, "30"], pw, 120)
    onset_report("PipeWire", o, 12.0, b)
    for name, label in (("normal", "pipewire-pulse answering"),
                        ("frozen", "pipewire-pulse frozen (SIGSTOP) throughout")):
        report_calls(b, "PipeWire, " + label, name, pw, pw_procs[2].pid, "playsound pipewire " + name)
    b.services.stop(keeper)
    for proc in reversed(pw_procs):
        b.services.stop(proc)
    try:
        os.kill(bus_pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    say()


def onset_report(name, o, limit, b):
    key = "onset_game_minus_raw_ms"
    if key not in o:
        say("  %s: failed %s" % (name, o.get("errors")))
        b.judge("onset " + name, False, "onset measured")
        return
    say("  %s: game after raw: %s" % (name, spread_text(o[key])))
    say("  %s  (as the monitor saw them after the call: game %s; raw %s; %d trials missed)" % (
        " " * len(name), spread_text(o["onset_game_after_call_ms"]),
        spread_text(o["onset_raw_after_call_ms"]), o.get("onset_trials_missed", 0)))
    b.judge("onset " + name, o[key]["median"] <= limit,
            "onset within %.0f ms of the raw stream (median)" % limit)


# --- START's pause -------------------------------------------------------------------------

def report_start_pause(b):
    say("START's pause: %d event-pump passes" % 30000)
    for name, r in b.pauses.items():
        say("  %-9s from the START click to the lanes' start: %.1f ms; the passes alone, idle: %s" % (
            name, r["start_pause_ms"], spread_text(r["pause_passes_alone_ms"])))
    say()


# --- the score store ------------------------------------------------------------------

def report_store(b):
    """The score store's read (start-up, HIGH SCORE) and save, beside plain file calls
    on the same bytes in the same run: the plain table and a file of nearly 1 MiB,
    the most the store takes. The ratios say what the store adds to the disk's own
    cost: a read within 3x a plain read, a save within 3x a plain write with fsync."""
    say("Score store: read and save, medians, beside plain read and write+fsync of the same bytes")
    f = run([b.program("zunpo_bench_store")], b.offscreen, 600)
    if "errors" in f:
        b.failed("store", "; ".join(f["errors"]))
        return
    for name, text in (("plain", "plain table"), ("1mib", "nearly 1 MiB")):
        r, s = f["store_read_%s_ms" % name]["median"], f["store_save_%s_ms" % name]["median"]
        rr, sr = f["store_read_%s_ratio" % name], f["store_save_%s_ratio" % name]
        say("  %-14s read %8.3f ms (%.2fx plain %.3f ms), save %8.3f ms (%.2fx plain %.3f ms)" % (
            text, r, rr, f["plain_read_%s_ms" % name]["median"],
            s, sr, f["plain_write_%s_ms" % name]["median"]))
        b.judge("store read " + name, rr <= 3, "%s: read within 3x a plain read" % text)
        b.judge("store save " + name, sr <= 3, "%s: save within 3x a plain write with fsync" % text)
    held = f["store_save_lock_held_ms"]["worst"]
    say("  save while another copy holds the lock: %.0f ms" % held)
    b.judge("store lock", held <= 2000, "gives up within 2 s")
    fifo = f["store_read_fifo_ms"]["worst"]
    say("  read of a FIFO as the score file: %.3f ms" % fifo)
    b.judge("store fifo", fifo < 100, "under 100 ms")
    say()


# The report's parts, in order; --only picks some of them by name.
PARTS = [
    ("start-up", report_startup),
    ("rhythm", report_rhythm),
    ("instructions", report_instructions),
    ("clicks", report_clicks),
    ("playsound", report_playsound),
    ("onset", report_onset),
    ("pipewire", report_pipewire),
    ("pause", report_start_pause),
    ("store", report_store),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--out", default="build/bench-output.txt")
    parser.add_argument("--only", default="", metavar="PART,...",
                        help="measure only these parts: " + ", ".join(n for n, _ in PARTS))
    args = parser.parse_args()
    only = [n for n in args.only.split(",") if n]
    unknown = [n for n in only if n not in dict(PARTS)]
    if unknown:
        parser.error("no part named " + ", ".join(unknown))
    build = os.path.abspath(args.build)
    root = tempfile.mkdtemp(prefix="zunpo-bench-")
    services = Services(root)
    # A stop from outside still stops the servers this started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        b = Bench(build, root, services)
        config = private_dir(root, "config")
        display = start_xvfb(services, root)
        b.pa_server, b.pa = start_pulseaudio(services, root)
        b.keeper = start_keeper(services, b.pa)
        b.base = dict(b.pa, XDG_CONFIG_HOME=config)
        b.xcb = dict(b.base, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        b.offscreen = dict(b.base, QT_QPA_PLATFORM="offscreen")
        b.offscreen.pop("DISPLAY", None)

        say("Zunpo benchmark, %s, %d cores" % (time.strftime("%Y-%m-%d %H:%M"), os.cpu_count()))
        say("Xvfb %s (no window manager), PulseAudio and PipeWire with a null sink each" % display)
        say()
        for name, report in PARTS:
            if not only or name in only:
                report(b)
        if b.misses:
            say("Figures that miss their target: " + ", ".join(b.misses))
        else:
            say("Every figure meets its target.")
    finally:
        services.stop_all()
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        with open(args.out, "w") as out:
            out.write("\n".join(lines) + "\n")
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
