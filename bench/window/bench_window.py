#!/usr/bin/env python3
"""Window benchmark: pixmint's window host against two painting programs, under Xvfb.

See README.md beside this file for what is measured and the settings.
"""

import ctypes
import math
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = int(os.environ.get("RUNS", "3"))
PHASE_SECONDS = float(os.environ.get("SECONDS_PER_PHASE", "20"))
MOVE_INTERVAL = 0.005
CONTINUOUS_MOVES, ISOLATED_MOVES = 2000, 200
ISOLATED_INTERVAL = 0.050
SCREEN = "1280x1024x24"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

MAP_NOTIFY = 19
IS_VIEWABLE = 2
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class X:
    """The few Xlib and XTest calls the benchmark needs, through ctypes."""

    lib = ctypes.CDLL("libX11.so.6")
    xtest = ctypes.CDLL("libXtst.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    lib.XPending.argtypes = [ctypes.c_void_p]
    lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    lib.XConnectionNumber.argtypes = [ctypes.c_void_p]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
    lib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.c_int, ctypes.c_ulong]
    xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                           ctypes.c_ulong]

    # Windows of other programs may be gone by the time they are looked at; Xlib's default
    # handler would end the benchmark for that.
    ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
        lambda display, error: 0)
    lib.XSetErrorHandler(ERROR_HANDLER)

    def __init__(self, name):
        self.display = None
        for _ in range(200):
            self.display = self.lib.XOpenDisplay(name.encode())
            if self.display:
                break
            time.sleep(0.01)
        if not self.display:
            raise RuntimeError("cannot connect to " + name)
        self.root = self.lib.XDefaultRootWindow(self.display)
        self.lib.XSelectInput(self.display, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        self.lib.XFlush(self.display)
        self.mapped = []  # (time, window) of every top-level window mapped so far

    def take_events(self, timeout):
        """Reads the root window's events for up to timeout seconds, noting window maps."""
        end = time.monotonic() + timeout
        event = ctypes.create_string_buffer(192)
        fd = self.lib.XConnectionNumber(self.display)
        while True:
            while self.lib.XPending(self.display):
                self.lib.XNextEvent(self.display, event)
                now = time.monotonic()
                kind = int.from_bytes(event.raw[0:4], "little")
                override_redirect = int.from_bytes(event.raw[48:52], "little")
                if kind == MAP_NOTIFY and not override_redirect:
                    self.mapped.append((now, int.from_bytes(event.raw[40:48], "little")))
            left = end - time.monotonic()
            if left <= 0:
                return
            select.select([fd], [], [], left)

    def geometry(self, window):
        """x, y, width and height of a window on show, or None."""
        attributes = ctypes.create_string_buffer(256)
        if not self.lib.XGetWindowAttributes(self.display, window, attributes):
            return None
        x, y, width, height = (int.from_bytes(attributes.raw[i:i + 4], "little", signed=True)
                               for i in (0, 4, 8, 12))
        map_state = int.from_bytes(attributes.raw[92:96], "little")
        return (x, y, width, height) if map_state == IS_VIEWABLE else None

    def main_window(self):
        """The geometry of the largest window on show."""
        shown = [g for g in (self.geometry(w) for _, w in self.mapped) if g]
        return max(shown, key=lambda g: g[2] * g[3]) if shown else None

    def move(self, x, y):
        self.xtest.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.lib.XFlush(self.display)

    def left_button(self, down):
        self.xtest.XTestFakeButtonEvent(self.display, 1, 1 if down else 0, 0)
        self.lib.XFlush(self.display)

    def close(self):
        self.lib.XCloseDisplay(self.display)


def start_server():
    server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", SCREEN, "-nolisten",
                               "tcp", "-noreset"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
    number = server.stdout.readline().decode().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def peak_memory_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def circle_script(path, geometry, seconds):
    """xdotool commands that circle the pointer over the window, one move every 5 ms."""
    x, y, width, height = geometry
    radius = min(width, height) * 0.3
    with open(path, "w") as script:
        for i in range(int(seconds / MOVE_INTERVAL)):
            angle = 2 * math.pi * i / 200
            script.write(f"mousemove {int(x + width / 2 + radius * math.cos(angle))} "
                         f"{int(y + height / 2 + radius * math.sin(angle))}\n")
            script.write(f"sleep {MOVE_INTERVAL}\n")


def percent(cpu, seconds):
    return 100 * cpu / seconds


def rectangle_path(count):
    """Screen pixels around a rectangle in steps of 2, so that neighbouring moves differ."""
    left, top, right, bottom = 60, 40, 260, 160
    ring = ([(x, top) for x in range(left, right, 2)] + [(right, y) for y in range(top, bottom, 2)]
            + [(x, bottom) for x in range(right, left, -2)]
            + [(left, y) for y in range(bottom, top, -2)])
    return [ring[i % len(ring)] for i in range(count)]


def on_screen_pixel(geometry, sx, sy):
    """The X screen position of the emulated screen's pixel (sx, sy) in pixmint's window."""
    wx, wy, width, height = geometry
    scale = min(width // 320, height // 200)
    left, top = (width - 320 * scale) // 2, (height - 200 * scale) // 2
    return wx + left + sx * scale + scale // 2, wy + top + sy * scale + scale // 2


def send_moves(x_display, geometry, count, interval):
    """Moves the pointer along the path; gives (time sent, screen pixel) per move."""
    sent = []
    start = time.monotonic() + 0.05
    for i, (sx, sy) in enumerate(rectangle_path(count)):
        due = start + i * interval
        while time.monotonic() < due:
            time.sleep(max(0.0, min(due - time.monotonic(), 0.001)))
        sent.append((time.monotonic_ns(), (sx, sy)))
        x_display.move(*on_screen_pixel(geometry, sx, sy))
    return sent


def latencies(sent, presents):
    """For every move, the time until the first present that shows it or a later move."""
    where = {}
    for index, (_, position) in enumerate(sent):
        where.setdefault(position, []).append(index)
    shown_up_to = 0
    result = []
    for at, position in presents:
        later = [i for i in where.get(position, []) if i >= shown_up_to and sent[i][0] <= at]
        if not later:
            continue
        last = max(later)
        result.extend((at - sent[i][0]) / 1e6 for i in range(shown_up_to, last + 1))
        shown_up_to = last + 1
    return result


def read_presents(path, since_ns):
    presents = []
    with open(path, errors="replace") as trace:
        for line in trace:
            parts = line.split()
            if len(parts) >= 4 and parts[0] == "present" and int(parts[1]) >= since_ns:
                presents.append((int(parts[1]), (int(parts[2]), int(parts[3]))))
    return presents


def p95(values):
    return sorted(values)[int(0.95 * (len(values) - 1))]


DATA_FILES = ("scr13_3.bsv", "icons.bsv", "MAIN.PAL")


def cpu_while_held(program, x_display, x, y):
    """The program's CPU while the left button is held still at (x, y) of the X screen."""
    x_display.move(x, y)
    time.sleep(0.3)
    x_display.left_button(True)
    time.sleep(0.5)
    before = cpu_seconds(program.pid)
    time.sleep(PHASE_SECONDS)
    used = cpu_seconds(program.pid) - before
    x_display.left_button(False)
    time.sleep(0.5)
    return percent(used, PHASE_SECONDS)


def clean_up(processes, x_display, server, home):
    """Ends the programs measured (each in a session of its own), the X server and the home."""
    for process in processes:
        if process is None:
            continue
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(3)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
    x_display.close()
    server.terminate()
    server.wait()
    shutil.rmtree(home, ignore_errors=True)


def measure(name, command, environment, trace_latency, data_directory=None):
    server, display = start_server()
    home = tempfile.mkdtemp(prefix="bench-window-")
    # The editor starts in a folder that holds its data files, as `make run` starts it.
    for file in DATA_FILES:
        if data_directory and os.path.exists(os.path.join(data_directory, file)):
            shutil.copy(os.path.join(data_directory, file), home)
    x_display = X(display)
    errors_path = os.path.join(home, "stderr.txt")
    env = dict(os.environ, DISPLAY=display, HOME=home, **environment)
    env.pop("WAYLAND_DISPLAY", None)
    result = {}
    started = time.monotonic()
    with open(errors_path, "w") as errors:
        program = subprocess.Popen(command, env=env, cwd=home, stdout=subprocess.DEVNULL,
                                   stderr=errors, start_new_session=True)
    try:
        deadline = started + 15
        while not x_display.mapped and time.monotonic() < deadline:
            x_display.take_events(0.05)
        if not x_display.mapped:
            raise RuntimeError(f"{name} showed no window")
        result["first window ms"] = (x_display.mapped[0][0] - started) * 1000
        x_display.take_events(2.0)  # let it finish starting
        geometry = x_display.main_window()
        if geometry is None:
            raise RuntimeError(f"{name} has no window on show")
        x_display.move(geometry[0] + geometry[2] // 2, geometry[1] + geometry[3] // 2)
        time.sleep(1.0)

        before = cpu_seconds(program.pid)
        time.sleep(PHASE_SECONDS)
        result["idle CPU %"] = percent(cpu_seconds(program.pid) - before, PHASE_SECONDS)

        script = os.path.join(home, "circle.xdo")
        circle_script(script, geometry, PHASE_SECONDS)
        before, begun = cpu_seconds(program.pid), time.monotonic()
        subprocess.run(["xdotool", script], env=dict(os.environ, DISPLAY=display), check=True)
        result["motion CPU %"] = percent(cpu_seconds(program.pid) - before,
                                         time.monotonic() - begun)
        result["VmHWM MB"] = peak_memory_mb(program.pid)

        if trace_latency:
            for label, count, interval in (("continuous", CONTINUOUS_MOVES, MOVE_INTERVAL),
                                           ("isolated", ISOLATED_MOVES, ISOLATED_INTERVAL)):
                sent = send_moves(x_display, geometry, count, interval)
                time.sleep(0.3)
                found = latencies(sent, read_presents(errors_path, sent[0][0]))
                if len(found) < count * 0.9:
                    raise RuntimeError(f"{name}: only {len(found)} of {count} moves were "
                                       "presented; is it built with PIXMINT_PRESENT_TRACE?")
                result[f"{label} median ms"] = statistics.median(found)
                result[f"{label} p95 ms"] = p95(found)
                time.sleep(0.2)

        if trace_latency:
            # pixmint's editing screen: a cell of the grid, where the pencil paints the same
            # cell in every pass, and the scroll-right button of the tool box.
            result["held CPU %"] = cpu_while_held(program, x_display,
                                                  *on_screen_pixel(geometry, 30, 30))
            result["scroll CPU %"] = cpu_while_held(program, x_display,
                                                    *on_screen_pixel(geometry, 267, 118))
        else:
            x, y, width, height = geometry
            result["held CPU %"] = cpu_while_held(program, x_display, x + width // 2,
                                                  y + height // 2)
    finally:
        clean_up([program], x_display, server, home)
    return result


WESTON_SOCKET = "pixmint-bench"


def measure_wayland(command, data_directory):
    """pixmint as a Wayland client of weston, nested in Xvfb by weston's X11 backend with its
    kiosk shell (the window fills the output): idle and motion CPU, peak memory, and what it
    presents through."""
    server, display = start_server()
    home = tempfile.mkdtemp(prefix="bench-wayland-")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    for file in DATA_FILES:
        if data_directory and os.path.exists(os.path.join(data_directory, file)):
            shutil.copy(os.path.join(data_directory, file), home)
    x_display = X(display)
    compositor = subprocess.Popen(
        ["weston", "--backend=x11-backend.so", "--use-pixman", "--width=1024", "--height=768",
         "--shell=kiosk-shell.so", "--socket=" + WESTON_SOCKET, "--idle-time=0"],
        env=dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    errors_path = os.path.join(home, "stderr.txt")
    result = {}
    program = None
    try:
        deadline = time.monotonic() + 15
        while (not os.path.exists(os.path.join(runtime, WESTON_SOCKET))
               and time.monotonic() < deadline):
            time.sleep(0.05)
        env = dict(os.environ, HOME=home, WAYLAND_DISPLAY=WESTON_SOCKET, XDG_RUNTIME_DIR=runtime)
        env.pop("DISPLAY", None)
        with open(errors_path, "w") as errors:
            program = subprocess.Popen(command, env=env, cwd=home, stdout=subprocess.DEVNULL,
                                       stderr=errors, start_new_session=True)
        time.sleep(3.0)  # weston's output is its X window at the top left of the X screen
        if program.poll() is not None:
            raise RuntimeError("pixmint ended under weston")
        # weston follows the X pointer once it has come into its window from outside.
        x_display.move(1100, 900)
        time.sleep(0.2)
        x_display.move(512, 384)
        time.sleep(1.0)
        before = cpu_seconds(program.pid)
        time.sleep(PHASE_SECONDS)
        result["idle CPU %"] = percent(cpu_seconds(program.pid) - before, PHASE_SECONDS)
        script = os.path.join(home, "circle.xdo")
        circle_script(script, (0, 0, 1024, 768), PHASE_SECONDS)
        before, begun = cpu_seconds(program.pid), time.monotonic()
        subprocess.run(["xdotool", script], env=dict(os.environ, DISPLAY=display), check=True)
        result["motion CPU %"] = percent(cpu_seconds(program.pid) - before,
                                         time.monotonic() - begun)
        result["VmHWM MB"] = peak_memory_mb(program.pid)
        with open(f"/proc/{program.pid}/maps") as maps:
            mapped = maps.read()
        result["software GL"] = "swrast" in mapped or "llvmpipe" in mapped
        with open(errors_path, errors="replace") as errors:
            for line in errors:
                if line.startswith("presenter "):
                    result["presenter"] = line.split(" ", 1)[1].strip()
    finally:
        clean_up([program, compositor], x_display, server, home)
    return result


def print_wayland_line(samples):
    values = {column: statistics.median(s[column] for s in samples)
              for column in ("idle CPU %", "motion CPU %", "VmHWM MB")}
    presenter = samples[0].get("presenter", "an unknown way")
    gl = " on software GL (Mesa, no GPU here)" if samples[0].get("software GL") else ""
    print(f"pixmint on Wayland (weston nested in Xvfb, kiosk shell), through the {presenter}"
          f"{gl}: idle CPU {values['idle CPU %']:.2f} %, motion CPU "
          f"{values['motion CPU %']:.2f} %, VmHWM {values['VmHWM MB']:.1f} MB")


def ensure_installed(packages):
    missing = [p for p in packages if shutil.which(p) is None]
    if not missing:
        return
    if os.geteuid() == 0:
        subprocess.run(["apt-get", "update", "-qq"], check=True)
        subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", *missing],
                       check=True, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    else:
        sys.exit("the window benchmark needs: sudo apt-get install " + " ".join(missing))


COLUMNS = ["first window ms", "idle CPU %", "motion CPU %", "VmHWM MB", "held CPU %",
           "scroll CPU %", "continuous median ms", "continuous p95 ms", "isolated median ms",
           "isolated p95 ms"]
HEADINGS = ["first window", "idle CPU", "motion CPU", "VmHWM", "held CPU", "scroll CPU",
            "cont. med", "cont. p95", "isol. med", "isol. p95"]
UNITS = ["ms", "%", "%", "MB", "%", "%", "ms", "ms", "ms", "ms"]


def format_value(value, unit):
    if value is None:
        return "-"
    if unit == "%":
        return f"{value:.2f}"
    return f"{value:.0f}" if unit == "ms" and value >= 20 else f"{value:.1f}"


def print_table(rows, pixmint_name):
    width = 24
    print(f"{'program':{width}}" + "".join(f"{h:>13}" for h in HEADINGS))
    print(f"{'':{width}}" + "".join(f"{u:>13}" for u in UNITS))
    for name, values in rows:
        print(f"{name:{width}}" + "".join(f"{format_value(values.get(c), u):>13}"
                                          for c, u in zip(COLUMNS, UNITS)))
    if pixmint_name not in dict(rows):
        return
    ours = dict(rows)[pixmint_name]
    ratios = []
    for column in COLUMNS:
        peers = [values[column] for name, values in rows if name != pixmint_name and column in values]
        if column not in ours or not peers:
            ratios.append("-")
        elif min(peers) == 0:
            ratios.append("=" if ours[column] == 0 else "inf")
        else:
            ratios.append(f"{ours[column] / min(peers):.2f}")
    print(f"{'pixmint / best peer':{width}}" + "".join(f"{r:>13}" for r in ratios))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_program = os.path.join(here, "..", "..", "build-bench", "editor", "pixmint")
    pixmint = os.path.abspath(os.environ.get("PIXMINT_BENCH_PROGRAM") or default_program)
    # The probe reports every change it sees on standard output, which the editor does not.
    arguments = ["--quiet"] if os.path.basename(pixmint) == "host_probe" else []
    programs = {
        "pixmint": ("pixmint (" + os.path.basename(pixmint) + ")", [pixmint, *arguments], {},
                    True),
        "mtpaint": ("mtPaint", ["mtpaint"], {}, False),
        "grafx2": ("GrafX2", ["grafx2"], {}, False),
        "grafx2-sw": ("GrafX2 software", ["grafx2"],
                      {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"},
                      False),
    }
    chosen = os.environ.get("PROGRAMS", ",".join([*programs, "wayland"])).split(",")
    ensure_installed([p for p in ("mtpaint", "grafx2", "weston")
                      if any(c.startswith(p) or (p == "weston" and c == "wayland")
                             for c in chosen)])
    samples = {key: [] for key in chosen}
    for run in range(RUNS):
        for key in chosen:
            if key == "wayland":
                print(f"run {run + 1}/{RUNS}: pixmint on Wayland ...", file=sys.stderr,
                      flush=True)
                samples[key].append(measure_wayland([pixmint, *arguments],
                                                    os.environ.get("PIXMINT_BENCH_DATA")))
                continue
            name, command, environment, trace = programs[key]
            print(f"run {run + 1}/{RUNS}: {name} ...", file=sys.stderr, flush=True)
            data = os.environ.get("PIXMINT_BENCH_DATA") if key == "pixmint" else None
            samples[key].append(measure(name, command, environment, trace, data))
    rows = []
    for key in (k for k in chosen if k != "wayland"):
        values = {column: statistics.median(s[column] for s in samples[key])
                  for column in COLUMNS if all(column in s for s in samples[key])}
        rows.append((programs[key][0], values))
    print(f"\nMedian of {RUNS} run(s), {PHASE_SECONDS:.0f} s per CPU phase, Xvfb {SCREEN}, "
          "each program's own CPU (utime + stime).")
    print_table(rows, programs["pixmint"][0])
    if "wayland" in chosen:
        print_wayland_line(samples["wayland"])


if __name__ == "__main__":
    main()
