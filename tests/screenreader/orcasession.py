# SPDX-License-Identifier: MIT
"""A desktop of its own for one program under Orca: a virtual X server, a private D-Bus session
with the accessibility bus, openbox, speech-dispatcher's dummy module and Orca, whose debug
output is read as it is written. Everything runs as a user of its own (a numeric user id no
process holds, when started as root), since Orca refuses to start beside another Orca of the
same user, in a home folder of its own, and is stopped when the session ends."""

import os
import pathlib
import pwd
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import tty

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)' ?{'established'")

SPEECHD_CONF = """\
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "none"
LogLevel 1
"""


# The program lays its text out in DejaVu and Liberation alone, whatever else the machine has:
# other font families (Noto, say) change the default font, and with it where rows wrap.
FONTS_CONF = """\
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>{cache}</cachedir>
</fontconfig>
"""


class SessionError(Exception):
    pass


def _free_user_id():
    """A user id with no account and no process, so that no Orca of it can run already."""
    taken = {p.pw_uid for p in pwd.getpwall()}
    for uid in range(61000 + os.getpid() % 3000, 65000):
        if uid in taken:
            continue
        if subprocess.run(["pgrep", "-u", str(uid)], stdout=subprocess.DEVNULL).returncode != 0:
            return uid
    raise SessionError("no free user id for Orca")


class OrcaSession:
    def __init__(self, locale="C.UTF-8", keep=None):
        """`keep` names a folder that Orca's debug output and the session's log are copied
        into when it ends."""
        self.locale = locale
        self.keep = pathlib.Path(keep) if keep else None
        self.processes = []
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="project1-orca-"))
        self.runtime = self.folder / "run"
        self.uid = _free_user_id() if os.geteuid() == 0 else None
        self.lines = []
        self.lines_changed = threading.Condition(threading.RLock())
        self.env = {}
        self.reader = None
        self.program = None

    # Starting and stopping.

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _as_user(self):
        if self.uid is None:
            return {}
        return {"user": self.uid, "group": self.uid, "extra_groups": []}

    def _spawn(self, args, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", open(self.folder / "log", "ab"))
        process = subprocess.Popen(args, env=self.env, cwd=self.home, stdin=subprocess.DEVNULL,
                                   **self._as_user(), **kwargs)
        self.processes.append(process)
        return process

    def _start(self):
        if self.uid is None and subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                               stdout=subprocess.DEVNULL).returncode == 0:
            raise SessionError("another Orca of this user runs, and Orca allows one per user")
        self.home = self.folder / "home"
        for folder in (self.home / ".config/speech-dispatcher", self.runtime):
            folder.mkdir(parents=True, mode=0o700)
        (self.home / ".config/speech-dispatcher/speechd.conf").write_text(SPEECHD_CONF)
        (self.folder / "fonts.conf").write_text(FONTS_CONF.format(cache=self.home / ".cache"))
        accounts = {}
        if self.uid is not None:
            # The user is known to the session's processes alone, through nss_wrapper: D-Bus
            # looks its account up.
            (self.folder / "passwd").write_text(
                f"orca-check:x:{self.uid}:{self.uid}:Orca check:{self.home}:/bin/sh\n")
            (self.folder / "group").write_text(f"orca-check:x:{self.uid}:\n")
            accounts = {"LD_PRELOAD": "libnss_wrapper.so",
                        "NSS_WRAPPER_PASSWD": str(self.folder / "passwd"),
                        "NSS_WRAPPER_GROUP": str(self.folder / "group")}
            for path in [self.folder, *self.folder.rglob("*")]:
                os.chown(path, self.uid, self.uid)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(self.home),
            "USER": "orca-check",
            "LOGNAME": "orca-check",
            "XDG_RUNTIME_DIR": str(self.runtime),
            "XDG_CONFIG_HOME": str(self.home / ".config"),
            "XDG_DATA_HOME": str(self.home / ".local/share"),
            "XDG_CACHE_HOME": str(self.home / ".cache"),
            "LANG": self.locale,
            "LC_ALL": self.locale,
            "GSETTINGS_BACKEND": "memory",
            "FONTCONFIG_FILE": str(self.folder / "fonts.conf"),
            **accounts,
        }

        # The X server reports its display once it takes connections.
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0",
                     "1280x1024x24"], pass_fds=[write_end])
        os.close(write_end)
        display = self._read_line(read_end, "the virtual X server did not start")
        os.close(read_end)
        self.env["DISPLAY"] = ":" + display

        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(
            bus.stdout.fileno(), "the D-Bus session did not start")

        self._spawn(["openbox", "--sm-disable"])
        self._wait_for(self._window_manager_runs, "openbox did not start")

    def _read_line(self, fd, failure, timeout=30):
        data = b""
        deadline = time.monotonic() + timeout
        while not data.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise SessionError(failure + self.log())
            chunk = os.read(fd, 256)
            if not chunk:
                raise SessionError(failure + self.log())
            data += chunk
        return data.decode().strip()

    def log(self):
        log = self.folder / "log"
        return ":\n" + log.read_text(errors="replace") if log.exists() else ""

    def _window_manager_runs(self):
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                capture_output=True, text=True)
        return "window id" in result.stdout

    def _wait_for(self, condition, failure, timeout=30):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise SessionError(failure + self.log())
            time.sleep(0.05)

    def start_program(self, args):
        """Starts the program on the session's display, its accessibility on as a screen reader
        turns it on."""
        env = {key: value for key, value in self.env.items() if not key.startswith(("LD_", "NSS_"))}
        env.update(QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.program = subprocess.Popen(args, env=env, cwd=self.home, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL,
                                        stderr=open(self.folder / "log", "ab"),
                                        **self._as_user())
        self.processes.append(self.program)

    def program_ran_until_now(self):
        return self.program.poll() is None

    def start_orca(self):
        # Orca writes its debug output to a file as its buffer fills and when it ends, to a
        # terminal line by line: it is given one, and each line is read as it comes.
        master, slave = os.openpty()
        tty.setraw(slave)
        if self.uid is not None:
            os.fchown(slave, self.uid, -1)
        self._spawn(["orca", "--disable", "braille", "--debug-file", os.ttyname(slave)])
        # Held until Orca has ended, so that the terminal stays Orca's to open.
        self.terminal = slave
        self.debug_log = open(self.folder / "orca-debug.out", "w", encoding="utf-8")
        self.reader = threading.Thread(target=self._read_debug, args=(master,), daemon=True)
        self.reader.start()

    def _read_debug(self, master):
        pending = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            pending += chunk
            *complete, pending = pending.split(b"\n")
            with self.lines_changed:
                for raw in complete:
                    line = raw.decode(errors="replace").rstrip("\r")
                    self.debug_log.write(line + "\n")
                    self.lines.append(line)
                self.lines_changed.notify_all()
        os.close(master)

    # Reading what Orca says.

    def speech(self, since=0):
        """The utterances Orca has spoken from line `since` of its debug output on."""
        with self.lines_changed:
            lines = self.lines[since:]
        return [m.group(1) for m in map(SPEECH.search, lines) if m]

    def mark(self):
        """Where Orca's debug output has come to, for speech() and the waits."""
        with self.lines_changed:
            return len(self.lines)

    def wait_for_line(self, pattern, timeout):
        """Waits until Orca has written a line that holds `pattern`; whether it did."""
        expression = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self.lines_changed:
            while True:
                if any(expression.search(line) for line in self.lines):
                    return True
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.lines_changed.wait(left)

    def wait_for_speech(self, since, expected, timeout):
        """Waits until Orca has said as many things as `expected` holds from line `since` on."""
        deadline = time.monotonic() + timeout
        with self.lines_changed:
            while len(self.speech(since)) < len(expected):
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.lines_changed.wait(left)
        return True

    def wait_until_quiet(self, since, quiet=0.5, timeout=10):
        """Waits until Orca has written nothing for `quiet` seconds after `since`."""
        deadline = time.monotonic() + timeout
        with self.lines_changed:
            while time.monotonic() < deadline:
                count = len(self.lines)
                self.lines_changed.wait(quiet)
                if len(self.lines) == count and count > since:
                    return

    def keys(self, *keys):
        """Types `keys` (xdotool's names) as a user would, a little apart."""
        subprocess.run(["xdotool", "key", "--delay", "60", *keys], env=self.env, check=True)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.reader:
            # Orca has ended: once the terminal it wrote to is closed, all it wrote is read.
            os.close(self.terminal)
            self.reader.join(timeout=5)
            self.debug_log.close()
        # What the session's processes started on their own (speech-dispatcher and its module,
        # the accessibility bus and its registry) ends a while after the buses; whatever is left
        # is ended by its id.
        self._end_left_behind()
        if self.keep:
            self.keep.mkdir(parents=True, exist_ok=True)
            for name in ("orca-debug.out", "log"):
                if (self.folder / name).exists():
                    shutil.copy(self.folder / name, self.keep / name)
        shutil.rmtree(self.folder, ignore_errors=True)

    def _left_behind(self):
        """The processes that carry the session's runtime folder in their environment: all that
        the session started, and no other."""
        marker = f"XDG_RUNTIME_DIR={self.runtime}".encode()
        pids = []
        for entry in pathlib.Path("/proc").iterdir():
            try:
                if entry.name.isdigit() and marker in (entry / "environ").read_bytes().split(b"\0"):
                    pids.append(int(entry.name))
            except OSError:
                continue  # ended meanwhile, or another user's
        return pids

    def _end_left_behind(self):
        deadline = time.monotonic() + 5
        while True:
            pids = self._left_behind()
            if not pids:
                return
            late = time.monotonic() > deadline
            for pid in pids:
                try:
                    os.kill(pid, signal.SIGKILL if late else signal.SIGTERM)
                except ProcessLookupError:
                    pass
            time.sleep(0.1)
