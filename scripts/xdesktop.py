"""A private X server, and programs that run on it: what the tour and the desktop tests share."""

import contextlib
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

from gi.repository import Gio, GLib
from PIL import Image
from Xlib import X, XK, display, error
from Xlib.ext import xtest
from Xlib.protocol.event import ClientMessage

PATIENCE_SECONDS = 60
LOOK_AGAIN_SECONDS = 0.03

# Window classes.
DISPLAY = "VftDisplay"
EMULATOR = "TelepadDeviceWindow"

# Where mutter takes its monitors from a user's display settings.
MUTTER_DISPLAY_CONFIG = "org.gnome.Mutter.DisplayConfig"

# A session bus that starts no services.
SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# The options of the window managers that want a session bus of their own.
MANAGERS = {
    "mutter": ("--x11", "--replace", "--sm-disable"),
    "marco": ("--composite", "--replace", "--sm-disable"),
    "xfwm4": ("--compositor=on", "--replace"),
}

# The server itself: Debian's wrapper of the same name refuses a user who is not at the console.
XORG = shutil.which("Xorg", path="/usr/lib/xorg:/usr/libexec") or "Xorg"
XORG_CONFIG = """
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam 32768
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    DefaultDepth 24
    SubSection "Display"
        Virtual 3200 1080
    EndSubSection
EndSection
"""


class Failure(AssertionError):
    pass


def wait_for(what, look, patience=PATIENCE_SECONDS):
    """Returns the first true answer of `look`."""
    deadline = time.monotonic() + patience
    while not (answer := look()):
        if time.monotonic() > deadline:
            raise Failure(f"gave up waiting for {what}")
        time.sleep(LOOK_AGAIN_SECONDS)
    return answer


def is_blank(picture):
    return picture.getcolors(1) is not None


class Program:
    """A running process. Its output goes to files, so that it never waits for us."""

    def __init__(self, command, folder, **options):
        self.name = Path(command[0]).name
        logs = Path(tempfile.mkdtemp(dir=folder))
        self._output, self._errors = logs / "output", logs / "errors"
        with self._output.open("w") as output, self._errors.open("w") as errors:
            self.process = subprocess.Popen(
                command, stdin=subprocess.PIPE, stdout=output, stderr=errors, cwd=logs, text=True, **options)

    def lines(self):
        """The whole lines that it has printed so far."""
        return self._output.read_text().split("\n")[:-1]

    def is_running_loop(self):
        """Whether the host has said that it is in its message loop."""
        return any(line.startswith("Running") for line in self.lines())

    def errors(self):
        return self._errors.read_text()

    def wait_for(self, what, look, patience=PATIENCE_SECONDS):
        """Gives up at once when the program ends."""
        def look_while_running():
            if (status := self.process.poll()) is not None:
                raise Failure(f"{self.name} ended with status {status}: {self.errors().strip()}")
            return look()
        return wait_for(what, look_while_running, patience)

    def exit_status(self):
        wait_for(f"{self.name} to end", lambda: self.process.poll() is not None)
        return self.process.returncode

    def expect_clean_exit(self):
        if (status := self.exit_status()) != 0:
            raise Failure(f"{self.name} ended with status {status}: {self.errors().strip()}")

    def stop(self, how=signal.SIGTERM):
        self.process.send_signal(how)
        self.expect_clean_exit()

    def close(self):
        self.process.stdin.close()
        self.process.terminate()
        with contextlib.suppress(subprocess.TimeoutExpired):
            self.process.wait(10)
        self.process.kill()
        self.process.wait()


class Sandbox(contextlib.ExitStack):
    """A scratch copy of an application folder, and an environment without the user's screen, sound card
    and settings. Leaving it ends the programs that it started."""

    def __init__(self, application_folder):
        super().__init__()
        self.folder = Path(self.enter_context(tempfile.TemporaryDirectory(prefix="qz715-"))).resolve()
        self.application = self.folder / "a copy"
        shutil.copytree(application_folder, self.application, symlinks=True)
        # The folder may have been in use.
        shutil.copy(Path(application_folder).parent / "factory/CommonSettings.xml", self.application)
        private = ("DISPLAY", "WAYLAND_", "XDG_", "DBUS_", "SDL_", "XMODIFIERS", "SESSION_MANAGER")
        self.environment = {name: value for name, value in os.environ.items() if not name.startswith(private)}
        self.environment |= {
            "XDG_CONFIG_HOME": str(self.folder / "config"),
            "XDG_CACHE_HOME": str(self.folder / "cache"),
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
            "SDL_AUDIODRIVER": "none",
        }

    def start(self, *command, environment=None, **options):
        program = Program(command, self.folder, env=self.environment | (environment or {}), **options)
        self.callback(program.close)
        return program

    def start_host(self, *options):
        """Returns when the host is in its message loop."""
        host = self.start(self.application / "qz715-host", *options)
        host.wait_for("the host to start", host.is_running_loop)
        return host


class Desktop:
    """An X server on a free display number, for the programs of a sandbox.
    Areas are (left, top, right, bottom)."""

    def __init__(self, sandbox, *server_command):
        self._sandbox = sandbox
        server = sandbox.start(*server_command, "-displayfd", "1", "-nolisten", "tcp", "-noreset")
        sandbox.environment["DISPLAY"] = ":" + server.wait_for("the X server", server.lines)[0]
        self.connection = display.Display(sandbox.environment["DISPLAY"])
        sandbox.callback(self.connection.close)
        self.root = self.connection.screen().root
        self._monitors = {}  # Their areas, by number.
        self._mutter = None  # Its bus, once it sets the monitors.
        self._window_manager = None

    @classmethod
    def fixed(cls, sandbox, width, height, depth=24, shared_memory=True):
        """One monitor. Without shared memory, as a server on another machine is."""
        options = () if shared_memory else ("-extension", "MIT-SHM")
        return cls(sandbox, "Xvfb", "-screen", "0", f"{width}x{height}x{depth}", *options)

    @classmethod
    def adjustable(cls, sandbox):
        """Monitors come, go and change through `set_monitor`."""
        config = sandbox.folder / "xorg.conf"
        config.write_text(XORG_CONFIG)
        return cls(sandbox, XORG, "-config", config, "-configdir", sandbox.folder,
                   "-logfile", sandbox.folder / "xorg.log", "-novtswitch", "-sharevts")

    def run(self, *command):
        self._sandbox.start(*command).expect_clean_exit()

    def set_monitor(self, number, area):
        left, top, right, bottom = area
        output, mode = f"DUMMY{number}", "-".join(map(str, (number, *area)))
        size = (right - left, bottom - top)
        timings = [str(length + blanking) for length in size for blanking in (0, 8, 16, 24)]
        self._monitors[number] = area
        serial = self._mutter and self._mutter_state()[0]
        self.run("xrandr", "--newmode", mode, "60", *timings)
        self.run("xrandr", "--addmode", output, mode)
        if not self._mutter:
            self.run("xrandr", "--output", output, "--mode", mode, "--pos", f"{left}x{top}")
            self._probe_outputs()
            return
        # A new mode is a new monitor to mutter, which then sets them all to their preferred modes.
        wait_for(f"mutter to see {output}'s new mode", lambda: self._mutter_state()[0] != serial)
        self._apply_monitors()

    def unplug(self, number):
        del self._monitors[number]
        if self._mutter:
            self._apply_monitors()
        else:
            self.run("xrandr", "--output", f"DUMMY{number}", "--off")
            self._probe_outputs()

    def _probe_outputs(self):
        """The dummy driver reports an output that nobody has probed as disconnected, and a window manager that
        reads the monitors through GDK, which does not probe, would not see it."""
        self.run("xrandr", "--query")

    def monitors(self):
        """The areas that the server's outputs show."""
        resources = self.root.xrandr_get_screen_resources_current()
        crtcs = (self.connection.xrandr_get_crtc_info(crtc, resources.config_timestamp) for crtc in resources.crtcs)
        return {(crtc.x, crtc.y, crtc.x + crtc.width, crtc.y + crtc.height) for crtc in crtcs if crtc.mode}

    def _ask_mutter(self, method, arguments=None, service=MUTTER_DISPLAY_CONFIG):
        """Calls a method of a service on mutter's bus, at the object of the service's name."""
        path = "/" + service.replace(".", "/")
        return self._mutter.call_sync(service, path, service, method, arguments, None, Gio.DBusCallFlags.NONE, -1,
                                      None).unpack()

    def _mutter_state(self):
        """Its serial, and the modes of each output by size. Where two have one size, the newer one counts."""
        serial, outputs, *_ = self._ask_mutter("GetCurrentState")
        return serial, {output[0]: {mode[1:3]: mode[0] for mode in modes} for output, modes, _ in outputs}

    def _apply_monitors(self):
        """Asks mutter for the monitors of `set_monitor`, as a user's display settings do, until it takes them.
        It refuses a request that crosses a change of its own."""
        def applied():
            serial, modes = self._mutter_state()
            layout = []
            for number, (left, top, right, bottom) in self._monitors.items():
                output = f"DUMMY{number}"
                mode = modes[output][(right - left, bottom - top)]
                layout.append((left, top, 1.0, 0, number == 0, [(output, mode, {})]))
            temporary = 1
            try:
                self._ask_mutter("ApplyMonitorsConfig", GLib.Variant(
                    "(uua(iiduba(ssa{sv}))a{sv})", (serial, temporary, layout, {})))
            except GLib.Error as refusal:
                if "stale" not in refusal.message:
                    raise
                return False
            return True
        wait_for("mutter to take the monitors", applied)
        wait_for("the monitors to be set", lambda: self.monitors() == set(self._monitors.values()))

    def start_weston(self, scale=1, xwayland=False):
        """A Wayland compositor whose output is a window as large as this server's screen, and whose keyboard
        is this server's. The sandbox's programs are its clients from now on: natively, or through its X
        server, which Xlib for Python cannot reach beside this one: it mixes up their events. Returns weston."""
        screen = self.root.get_geometry()
        runtime = self._sandbox.folder / "runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        log = self._sandbox.folder / "weston.log"
        self._sandbox.environment["XDG_RUNTIME_DIR"] = str(runtime)
        options = ["--backend=x11-backend.so", "--use-pixman", f"--width={screen.width}",
                   f"--height={screen.height}", f"--scale={scale}", "--socket=wayland-qz715", "--idle-time=0",
                   f"--log={log}", *(["--xwayland"] if xwayland else [])]
        weston = self._sandbox.start("weston", *options)
        # Its shell is ready once it draws.
        weston.wait_for("weston's shell", lambda: not is_blank(self.picture()))
        if xwayland:
            server = weston.wait_for("weston's X server", lambda: re.search(
                r"xserver listening on display (:\d+)", log.read_text()))
            self._sandbox.environment["DISPLAY"] = server.group(1)
        else:
            del self._sandbox.environment["DISPLAY"]
            self._sandbox.environment["WAYLAND_DISPLAY"] = "wayland-qz715"
        return weston

    def start_window_manager(self, name="openbox"):
        if name == "openbox":
            ready = self._sandbox.folder / "openbox-ready"
            self._window_manager = self._sandbox.start("openbox", "--startup", f"touch '{ready}'")
            self._window_manager.wait_for("openbox", ready.exists)
            return
        # The others want a session bus of their own, and manage and composite once they own the selection. It starts
        # no services: xfwm4's would store its settings in the sandbox, and may still be at it as the sandbox goes.
        bus_config = self._sandbox.folder / "session-bus.conf"
        bus_config.write_text(SESSION_BUS_CONFIG)
        bus = self._sandbox.start("dbus-daemon", f"--config-file={bus_config}", "--nofork", "--print-address=1")
        address = bus.wait_for("the session bus", bus.lines)[0]
        runtime = self._sandbox.folder / "runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        manager = self._sandbox.start(name, *MANAGERS[name], environment={
            "DBUS_SESSION_BUS_ADDRESS": address, "XDG_RUNTIME_DIR": str(runtime)})
        self._window_manager = manager
        manager.wait_for(f"{name} to composite", self.compositor_is_running)
        if name != "mutter":
            return
        self._mutter = Gio.DBusConnection.new_for_address_sync(address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                                                               | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        serves = GLib.Variant("(s)", (MUTTER_DISPLAY_CONFIG,))
        manager.wait_for("mutter's display settings",
                         lambda: self._ask_mutter("NameHasOwner", serves, service="org.freedesktop.DBus")[0])
        if self._monitors:
            self._apply_monitors()

    def window_manager_errors(self):
        """What the window manager has said on stderr."""
        return self._window_manager.errors() if self._window_manager else ""

    def kill_window_manager(self):
        self._window_manager.process.kill()
        self._window_manager.process.wait()

    def window(self, class_name):
        """The window of that class if it is shown, else None."""
        def search(parent):
            for child in parent.query_tree().children:
                with contextlib.suppress(error.BadWindow):
                    if child.get_attributes().map_state != X.IsViewable:
                        continue
                    if found := child if class_name in (child.get_wm_class() or ()) else search(child):
                        return found
            return None
        return search(self.root)

    def area(self, class_name):
        if not (window := self.window(class_name)):
            return None
        size, corner = window.get_geometry(), self.root.translate_coords(window, 0, 0)
        return (corner.x, corner.y, corner.x + size.width, corner.y + size.height)

    def state(self, class_name):
        """The names in the _NET_WM_STATE of the shown window of that class."""
        window, atom = self.window(class_name), self.connection.intern_atom("_NET_WM_STATE")
        found = window and window.get_full_property(atom, X.AnyPropertyType)
        return {self.connection.get_atom_name(name) for name in found.value} if found else set()

    def has_keyboard(self, class_name):
        window = self.window(class_name)
        return window is not None and self.connection.get_input_focus().focus == window

    def is_on_top(self, class_name):
        """Whether nothing covers the middle of the window."""
        if not (area := self.area(class_name)):
            return False
        x, y = (area[0] + area[2]) // 2, (area[1] + area[3]) // 2
        window = self.root
        while child := window.translate_coords(self.root, x, y).child:
            window = child
        return window == self.window(class_name)

    def picture(self, area=None):
        """What the screen shows."""
        screen = self.root.get_geometry()
        return self._picture(self.root, area or (0, 0, screen.width, screen.height))

    def held_picture(self, class_name, area):
        """What the shown window of that class holds, in an area of its own, which a compositing manager may not
        show yet. None while no such window is shown."""
        if window := self.window(class_name):
            with contextlib.suppress(error.BadMatch, error.BadWindow, error.BadDrawable):  # It has just gone.
                return self._picture(window, area)
        return None

    @staticmethod
    def _picture(drawable, area):
        left, top, right, bottom = area
        size = (right - left, bottom - top)
        image = drawable.get_image(left, top, *size, X.ZPixmap, 0xFFFFFFFF)
        layout, stride = "BGR;16" if image.depth == 16 else "BGRX", len(image.data) // size[1]
        return Image.frombytes("RGB", size, image.data, "raw", layout, stride)

    def press(self, *keys, gap_ms=0):
        """Strikes the keys that bear these symbols, one after the other or `gap_ms` apart, as the X server
        counts it. "Alt_L+Up" holds one while it strikes the other."""
        for number, chord in enumerate(keys):
            symbols = map(XK.string_to_keysym, chord.split("+"))
            codes = [self.connection.keysym_to_keycode(symbol) for symbol in symbols]
            for code in codes:
                # The server waits that long before it takes the key.
                xtest.fake_input(self.connection, X.KeyPress, code, time=gap_ms if number and code == codes[0] else 0)
            for code in reversed(codes):
                xtest.fake_input(self.connection, X.KeyRelease, code)
        self.connection.sync()

    def point_at(self, x, y):
        xtest.fake_input(self.connection, X.MotionNotify, x=x, y=y)
        self.connection.sync()

    def click(self, x, y):
        self.point_at(x, y)
        for action in (X.ButtonPress, X.ButtonRelease):
            xtest.fake_input(self.connection, action, X.Button1)
        self.connection.sync()

    def ask_window_manager(self, window, message, *data):
        """Sends a request about the window to the window manager, as a pager or a window list does. Names stand
        for their atoms."""
        atom = self.connection.intern_atom
        items = [atom(item) if isinstance(item, str) else item for item in data]
        request = ClientMessage(window=window, client_type=atom(message), data=(32, (items + [2, 0, 0, 0])[:5]))
        self.root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.connection.sync()

    def watch(self, window):
        """Keeps the window's changes of size from now on, for `resized`."""
        window.change_attributes(event_mask=X.StructureNotifyMask)
        self.connection.sync()
        self.resized(window, None)

    def resized(self, window, size):
        """Whether the window has had another size than (width, height) since it was watched or last asked about.
        Unlike a look at the window, it misses no size that it has already left again."""
        found = False
        while self.connection.pending_events():
            event = self.connection.next_event()
            if event.type == X.ConfigureNotify and event.window == window and size:
                found = found or (event.width, event.height) != size
        return found

    def compositor_is_running(self):
        selection = self.connection.intern_atom(f"_NET_WM_CM_S{self.connection.get_default_screen()}")
        return self.connection.get_selection_owner(selection) != X.NONE

    def close_window(self, class_name):
        """As its close box does."""
        window, atom = self.window(class_name), self.connection.intern_atom
        request = (32, [atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])
        window.send_event(ClientMessage(window=window, client_type=atom("WM_PROTOCOLS"), data=request))
        self.connection.sync()
