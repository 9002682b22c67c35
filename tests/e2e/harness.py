# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""What every end-to-end check stands on: a private X display, a private sound
server, the game started as a player starts it, and a folder that keeps what
the checks saw.

Every process started here is ended here, by its own pid, whatever happens:
on success, on a failed check, on an exception, and (through the parent-death
signal) when the driver itself is killed by a CTest timeout.
"""

import array
import ctypes
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    # Runs in the child between fork and exec: if the driver dies, so does
    # the child, and no server outlives a killed test.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


class CheckFailed(Exception):
    """A check saw the game do something other than it should."""


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def wait_for(what, probe, limit=30.0, pause=0.05):
    """Polls probe() until it returns something true; a generous limit only
    catches a hang, never a slow machine."""
    deadline = time.monotonic() + limit
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise CheckFailed(f"gave up waiting after {limit:.0f} s for {what}")
        time.sleep(pause)


def settle(probe, limit=10.0, pause=0.05):
    """Polls probe(), which returns (value, problems), until it finds no
    problems: what is still being drawn gets that long to come right. Then
    returns the value; past the limit, fails with the last problems."""
    deadline = time.monotonic() + limit
    while True:
        value, problems = probe()
        if not problems:
            return value
        if time.monotonic() > deadline:
            raise CheckFailed("; ".join(problems))
        time.sleep(pause)


class Session:
    """Owns the temporary folder, the artefacts and every child process."""

    def __init__(self, name, artifacts):
        self.name = name
        self.artifacts = artifacts
        shutil.rmtree(artifacts, ignore_errors=True)
        os.makedirs(artifacts)
        self.tmp = tempfile.mkdtemp(prefix=f"zunpo-{name}-")
        self._children = []  # (label, Popen), ended last-started first
        self._closers = []
        self.log_lines = []

    # -- bookkeeping --------------------------------------------------------

    def path(self, *parts):
        return os.path.join(self.tmp, *parts)

    def private_dir(self, *parts):
        path = self.path(*parts)
        os.makedirs(path, mode=0o700, exist_ok=True)
        os.chmod(path, 0o700)
        return path

    def log(self, text):
        line = f"[{self.name}] {text}"
        self.log_lines.append(line)
        print(line, flush=True)

    def keep(self, filename, data):
        with open(os.path.join(self.artifacts, filename), "wb") as out:
            out.write(data)

    def spawn(self, label, argv, env, **kwargs):
        logfile = open(self.path(f"{label}.log"), "wb")
        process = subprocess.Popen(
            argv, env=env, stdin=subprocess.DEVNULL,
            stdout=kwargs.pop("stdout", logfile), stderr=logfile,
            preexec_fn=_die_with_parent, **kwargs)
        logfile.close()
        self._children.append((label, process))
        return process

    def child_log(self, label):
        try:
            with open(self.path(f"{label}.log"), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def stop(self, process, sig=signal.SIGTERM, limit=10.0):
        if process.poll() is None:
            process.send_signal(sig)
            try:
                process.wait(limit)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def on_close(self, action):
        self._closers.append(action)

    def where(self, process):
        """What each thread of a running child waits in, for a failed run's log:
        the kernel's wait channel and the system call it is in."""
        lines = []
        tasks = f"/proc/{process.pid}/task"
        for tid in sorted(os.listdir(tasks) if os.path.isdir(tasks) else [], key=int):
            fields = []
            for name in ("comm", "wchan", "syscall"):
                try:
                    with open(f"{tasks}/{tid}/{name}") as f:
                        fields.append(f.read().strip().split(" ")[0] or "-")
                except OSError:
                    fields.append("?")
            lines.append(f"  thread {tid} {fields[0]}: in {fields[1]}, system call {fields[2]}")
        return lines

    def close(self, failed):
        if failed:
            for label, process in self._children:
                if process.poll() is None:
                    self.log(f"{label} (pid {process.pid}) still ran:\n"
                             + "\n".join(self.where(process)))
        for label, process in reversed(self._children):
            self.stop(process)
        for action in self._closers:
            action()
        for label, _ in self._children:
            text = self.child_log(label)
            if text:
                self.keep(f"{label}.log", text.encode())
        self.keep("driver.log", ("\n".join(self.log_lines) + "\n").encode())
        shutil.rmtree(self.tmp, ignore_errors=True)
        if failed:
            print(f"[{self.name}] screenshots and logs of this failed run: {self.artifacts}",
                  flush=True)


class XServer:
    """A virtual screen of its own, on a display number the X server picks."""

    def __init__(self, session, width=1024, height=768):
        self.width, self.height = width, height
        read_end, write_end = os.pipe()
        self.process = session.spawn(
            "xvfb",
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            env=dict(os.environ), pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            # Xvfb writes the number once it accepts clients.
            number = pipe.readline().strip()
        check(number.isdigit(), "Xvfb did not start: " + session.child_log("xvfb")[-500:])
        self.display = f":{number.decode()}"
        session.log(f"X display {self.display}")


class WindowManager:
    """Openbox on the display: windows get frames, and a close box to click."""

    def __init__(self, session, display):
        home = session.private_dir("openbox-home")
        env = dict(os.environ, DISPLAY=display, HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"))
        self.process = session.spawn("openbox", ["openbox", "--sm-disable"], env=env)
        probe_env = dict(os.environ, DISPLAY=display)

        # Openbox names itself on the root window as soon as it holds the
        # screen, and only later lists the windows it manages and the desktops;
        # a window mapped before that may never be managed, and never shows.
        started = ("_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_NET_CURRENT_DESKTOP",
                   "_NET_WORKAREA")

        def managing():
            check(self.process.poll() is None,
                  "openbox ended: " + session.child_log("openbox")[-500:])
            result = subprocess.run(["xprop", "-root", *started], env=probe_env,
                                    capture_output=True, text=True, timeout=20)
            return all(f"{name}(" in result.stdout for name in started)

        wait_for("openbox to manage the screen", managing, limit=30)
        session.log("openbox manages the screen")


class SoundServer:
    """A PulseAudio server of our own with one null sink whose monitor we record."""

    def __init__(self, session):
        self.session = session
        home = session.private_dir("pulse-home")
        runtime = session.private_dir("pulse-run")
        self.socket = os.path.join(runtime, "pulse", "native")
        self.env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        PULSE_SERVER=f"unix:{self.socket}")
        self.env.pop("DISPLAY", None)
        # As root PulseAudio must be told it runs for this user alone; -n skips
        # the desktop's default modules, so nothing but the null sink exists.
        # Audio goes over the socket alone: with shared memory (memfd) a busy
        # server can hand a record stream a block of a pool its client has not
        # registered yet ("non-registered memfd ID"), and the block is lost.
        self.process = session.spawn(
            "pulseaudio",
            ["pulseaudio", "--system=false", "--daemonize=no", "--use-pid-file=no",
             "--exit-idle-time=-1", "--disallow-exit", "-n", "--log-target=stderr",
             "--disable-shm=yes",
             "--load=module-null-sink sink_name=nullsink rate=44100",
             "--load=module-native-protocol-unix auth-anonymous=1"],
            env=self.env)
        wait_for("the sound server to answer", self._answers, limit=30)
        session.log(f"sound server at {self.socket}")

    def _answers(self):
        check(self.process.poll() is None,
              "the sound server ended: " + self.session.child_log("pulseaudio")[-800:])
        if not os.path.exists(self.socket):
            return False
        result = subprocess.run(["pactl", "list", "short", "sinks"], env=self.env,
                                capture_output=True, timeout=20)
        return result.returncode == 0 and b"nullsink" in result.stdout

    def has_stream(self, name):
        """A playback stream of that name is connected to the server."""
        result = subprocess.run(["pactl", "list", "sink-inputs"], env=self.env,
                                capture_output=True, text=True, timeout=20)
        return f'media.name = "{name}"' in result.stdout

    def record(self):
        return Recorder(self)


class Recorder:
    """Records what the null sink plays, as raw 16-bit stereo at 44100 Hz.

    The monitor only delivers while some stream plays, so a silent keeper
    stream runs for as long as the recording does: the recorded time is then
    the real time, silences included."""

    RATE = 44100

    def __init__(self, server):
        session = server.session
        self.session = session
        self.file = session.path("monitor.raw")
        self.keeper = session.spawn(
            "keeper",
            ["pacat", "--playback", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
             "--latency-msec=20", "/dev/zero"], env=server.env)
        out = open(self.file, "wb")
        self.recorder = session.spawn(
            "parec",
            ["parec", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
             "--latency-msec=20", "-d", "nullsink.monitor"], env=server.env, stdout=out)
        out.close()
        self.server = server
        session.on_close(lambda: session.keep("recording.wav", self.wav()))
        # Both streams connect in their own time: a sound played before the
        # monitor delivers would never be recorded. Its first bytes say it does.
        wait_for("the recorder to receive from the null sink", self._receiving, limit=30)

    def _receiving(self):
        for label, process in (("keeper", self.keeper), ("parec", self.recorder)):
            check(process.poll() is None,
                  f"{label} ended: " + self.session.child_log(label)[-500:])
        return self.frames_so_far() > 0

    def frames_so_far(self):
        try:
            return os.path.getsize(self.file) // 4
        except OSError:
            return 0

    def left_channel(self):
        """The recording so far, one channel of 16-bit samples (the game plays
        its mono clips on both channels alike)."""
        with open(self.file, "rb") as f:
            data = f.read()
        samples = array.array("h")
        samples.frombytes(data[: len(data) // 4 * 4])
        return samples[0::2]

    def play(self, wav):
        subprocess.run(["paplay", wav], env=self.server.env, timeout=60, check=True)

    def stop(self):
        self.session.stop(self.recorder, signal.SIGINT)
        self.session.stop(self.keeper)

    def wav(self):
        """The recording so far as a WAV file, for the artefacts."""
        with open(self.file, "rb") as f:
            data = f.read()
        data = data[: len(data) // 4 * 4]
        header = (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt "
                  + struct.pack("<IHHIIHH", 16, 1, 2, self.RATE, self.RATE * 4, 4, 16)
                  + b"data" + struct.pack("<I", len(data)))
        return header + data


class Game:
    """The program, started as a player starts it, on the given display."""

    def __init__(self, session, program, display, sound=None, scale=None, home=None):
        """home: a HOME of the test's own, whose ~/.config holds the store."""
        self.session = session
        self.config = os.path.join(home, ".config") if home else session.private_dir("config")
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home or session.private_dir("home"),
            "DISPLAY": display,
            "QT_QPA_PLATFORM": "xcb",
            "XDG_CONFIG_HOME": self.config,
            "XDG_RUNTIME_DIR": session.private_dir("run"),
            # No server at all unless one is given: a socket that does not exist.
            "PULSE_SERVER": sound.env["PULSE_SERVER"] if sound else
            "unix:" + session.path("no-sound-server", "native"),
            # No session bus either, and none to be started: without an address
            # libdbus forks one off from Qt's D-Bus thread, and under the
            # sanitisers that child can hang in the allocator, with the game
            # waiting for it before its window ever shows.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + session.path("no-session-bus"),
        }
        for name in ("LANG", "LC_ALL", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        if scale is not None:
            env["QT_SCALE_FACTOR"] = str(scale)
        if home:
            del env["XDG_CONFIG_HOME"]
        self.store = os.path.join(self.config, "zunpo", "zunpo.conf")
        self.process = session.spawn("game", [program], env=env)
        session.log(f"started {program} (pid {self.process.pid})"
                    + (f" at scale {scale}" if scale else ""))

    def running(self):
        return self.process.poll() is None

    def wait_end(self, what, limit=20.0):
        """Waits for the program to end of its own accord and checks it ended well."""
        try:
            code = self.process.wait(limit)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"the program was still running {limit:.0f} s after {what}")
        check(code == 0, f"the program ended with status {code} after {what}:\n"
              + self.session.child_log("game")[-1500:])
        self.session.log(f"the program ended normally after {what}")

    def read_store(self):
        """The score file as key -> value for the [setting] group."""
        values = {}
        group = None
        with open(self.store, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line.startswith("[") and line.endswith("]"):
                    group = line[1:-1]
                elif "=" in line and group == "setting":
                    key, value = line.split("=", 1)
                    value = value.strip()
                    if len(value) >= 2 and value[0] == value[-1] == '"':
                        value = value[1:-1]
                    values[key.strip()] = value
        return values


def run(name, artifacts, body):
    """Runs one scenario and turns its outcome into the exit status CTest reads."""
    session = Session(name, artifacts)
    failed = True
    try:
        body(session)
        failed = False
        session.log("passed")
    except CheckFailed as failure:
        session.log(f"FAILED: {failure}")
    except Exception:  # a fault in the driver is a failure too, with its trace
        session.log("FAILED with an error in the driver:\n" + traceback.format_exc())
    finally:
        session.close(failed)
    sys.exit(1 if failed else 0)
