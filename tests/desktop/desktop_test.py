"""Usage: desktop_test.py APPLICATION_DIR PROGRAMS_DIR [CASE...]

The windows and the host on a real X server. Needs scripts/ on PYTHONPATH.
"""

import contextlib
import itertools
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import time
import unittest
from pathlib import Path

from PIL import Image, ImageChops, ImageOps
from Xlib.ext import damage
from xdesktop import DISPLAY, EMULATOR, PATIENCE_SECONDS, Desktop, Failure, Sandbox, is_blank, wait_for

APPLICATION = Path(sys.argv.pop(1)).resolve()
PROGRAMS = Path(sys.argv.pop(1)).resolve()

# In the order of platform::Key.
KEYS = """Escape Return Prior Next End Home Left Up Right Down Insert Delete F1 F2 F3
          KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_7 KP_8 KP_9 KP_Multiply KP_Subtract KP_Divide""".split()

FIRST = (0, 0, 1280, 1024)
ATTENTION = "_NET_WM_STATE_DEMANDS_ATTENTION"
# Those of a display that a window manager manages: it covers its monitor, and has no button anywhere.
DISPLAY_STATES = {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}
PANEL = 40  # Weston's, with room to spare.
SECOND = (1280, 56, 2880, 956)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def ink(picture):
    """The area of what is not white."""
    return ImageChops.invert(picture).getbbox()


def centred(picture):
    """The chart in the middle of the picture, if that is what it shows."""
    left, top, right, bottom = area = ink(picture) or (0, 0, 0, 0)
    width, height = picture.size
    # A window that is being resized may hold black beside an old picture, as far as its edges.
    is_centred = abs(left + right - width) <= 2 and 0 < left and 0 < top < height / 2 < bottom < height
    return is_centred and picture.crop(area)


class Case(unittest.TestCase):
    managed = False
    window_manager = "openbox"
    emulator_corner = (0, 0, 250, 200)  # The emulator, with its frame and shadow.

    def setUp(self):
        self.sandbox = self.enterContext(Sandbox(APPLICATION))
        self.desktop = self.program = None

    def start_desktop(self, *monitors, adjustable=False, depth=24, shared_memory=True):
        if adjustable or len(monitors) > 1:
            self.desktop = Desktop.adjustable(self.sandbox)
            for number, area in enumerate(monitors):
                self.desktop.set_monitor(number, area)
        else:
            self.desktop = Desktop.fixed(self.sandbox, *monitors[0][2:], depth, shared_memory)
        if self.managed:
            self.desktop.start_window_manager(self.window_manager)

    def start_host(self, *options):
        self.program = self.sandbox.start_host(*options)

    def start_scripted_host(self, *options):
        # A case that failed may have left one running.
        host = self.sandbox.application / "scripted_host"
        if not host.exists():
            shutil.copy(PROGRAMS / "scripted_host", host)
        self.program = self.sandbox.start(host, *options)
        self.ask("Show")

    def ask(self, command):
        answered = len(self.program.lines())
        print(command, file=self.program.process.stdin, flush=True)
        return self.wait_for(command, lambda: self.program.lines()[answered:]) == ["1"]

    def end_scripted_host(self):
        self.program.process.stdin.close()
        self.program.expect_clean_exit()
        self.assertEqual(self.program.errors(), "")

    def wait_for(self, what, look, **patience):
        try:
            return self.program.wait_for(what, look, **patience)
        except Failure as failure:
            said = self.program.errors().strip()
            raise Failure(f"{failure}; {self.program.name} said: {said}" if said else str(failure)) from None

    def chart(self, monitor):
        """Waits until the display covers the monitor and shows a chart in its middle, as the display holds it: a
        compositing manager may show it larger or smaller for a moment as it maps. Returns the chart."""
        def centred_chart():
            picture = self.desktop.picture(monitor)
            if monitor[:2] == (0, 0):
                picture.paste("white", self.emulator_corner)
            if not (chart := centred(picture)):
                return None
            held = self.desktop.held_picture(DISPLAY, (0, 0, monitor[2] - monitor[0], monitor[3] - monitor[1]))
            if not held:
                return None
            if monitor[:2] == (0, 0):
                held.paste("white", self.emulator_corner)
            return not ImageChops.difference(picture, held).getbbox() and chart

        self.wait_for(f"the display to cover {monitor}", lambda: self.desktop.area(DISPLAY) == monitor)
        return self.wait_for("a chart in the middle of the monitor", centred_chart)

    def chart_after(self, *keys):
        """Presses keys of which the last changes the chart on the first monitor."""
        before = self.chart(FIRST)
        self.desktop.press(*keys)
        return self.wait_for("another chart", lambda: (chart := self.chart(FIRST)) != before and chart)

    def expect_last_of_quick_pictures(self, send, gaps):
        """`send` sends two keys at once, or as far apart as a gap says. Each pair of a round leaves the display
        with the chart that the same keys, sent slowly, left it with, and the monitor ends with that chart."""
        below_emulator = (0, self.emulator_corner[3], *FIRST[2:])
        def same(picture, chart):
            return picture is not None and not ImageChops.difference(picture, chart).getbbox()
        def held():
            return self.desktop.held_picture(DISPLAY, below_emulator)
        def holds(chart):
            return same(held(), chart)
        def expect(chart):
            self.wait_for("the display to hold its chart", lambda: holds(chart))
            self.wait_for("the monitor to show what the display holds",
                          lambda: same(self.desktop.picture(below_emulator), chart), patience=2)

        self.chart(FIRST)
        charts = [held()]
        for key in ("Up", "Up"):
            send((key,), 0)
            charts.append(self.wait_for("another chart", lambda: not holds(charts[-1]) and held()))
        send(("Down",), 0)
        send(("Down",), 0)
        expect(charts[0])
        for gap in gaps:
            for keys, chart in ((("Up", "Up"), charts[2]), (("End", "Return"), charts[2]),
                                (("Down", "Down"), charts[0])):
                with self.subTest(keys=keys, gap_ms=gap):
                    send(keys, gap)
                    expect(chart)

    def expect_emulator_in_charge(self, monitor):
        """It can be seen, and its keys blank the display and bring the chart back."""
        chart = self.chart(monitor)
        self.wait_for("the emulator to be on top", lambda: self.desktop.is_on_top(EMULATOR))
        emulator = self.desktop.area(EMULATOR)
        self.wait_for("the emulator's picture", lambda: not is_blank(self.desktop.picture(emulator)))
        self.wait_for("the emulator to have the keyboard", lambda: self.desktop.has_keyboard(EMULATOR))
        self.desktop.press("End")
        left, top, right, bottom = monitor
        below_emulator = (left, top + self.emulator_corner[3], right, bottom)
        self.wait_for("a black display", lambda: not self.desktop.picture(below_emulator).getbbox())
        self.desktop.press("End")
        self.assertEqual(self.chart(monitor), chart)

    def expect_full_screen_display(self, monitor):
        """Where a window manager manages, it knows that the display covers its monitor, and keeps it off the
        taskbar and the pager."""
        self.expect_emulator_in_charge(monitor)
        if self.managed:
            self.wait_for("the display to be full screen, off the taskbar and the pager",
                          lambda: DISPLAY_STATES <= self.desktop.state(DISPLAY))
            self.assertEqual(self.desktop.area(DISPLAY), monitor)

    def expect_emulator_on_the_taskbar(self):
        """Where it is not on the display's monitor, and so not tied to the display."""
        self.wait_for("the emulator on the taskbar",
                      lambda: "_NET_WM_STATE_SKIP_TASKBAR" not in self.desktop.state(EMULATOR))

    def moved(self, monitor):
        """Whether the display no longer covers the monitor, as far as a window manager knows."""
        return self.desktop.area(DISPLAY) != monitor or (
            self.managed and "_NET_WM_STATE_FULLSCREEN" not in self.desktop.state(DISPLAY))


class Window(Case):
    SIZE = (301, 203)  # Odd, so that rows are padded and the fast copy has a remainder.

    def open_probe(self, how):
        self.program = self.sandbox.start(PROGRAMS / "window_probe", *map(str, self.SIZE), how)
        self.wait_for("the window", lambda: self.desktop.has_keyboard("Probe"))

    def close_probe(self):
        self.desktop.close_window("Probe")
        self.program.expect_clean_exit()

    def expect_pixel_for_pixel(self, *servers):
        """Each server is a depth, the largest difference allowed at it, and whether it shares memory."""
        width, height = self.SIZE
        pattern = Image.new("RGB", self.SIZE)
        pattern.putdata([(x % 256, y % 256, (7 * x + 13 * y) % 256)
                         for y in range(height) for x in range(width)])

        for depth, tolerance, shared_memory in servers:
            self.start_desktop(FIRST, depth=depth, shared_memory=shared_memory)
            for how, expected in (("plain", pattern), ("mirrored", ImageOps.mirror(pattern))):
                def shown():
                    picture = self.desktop.picture(self.desktop.area("Probe"))
                    return max(ImageChops.difference(picture, expected).tobytes()) <= tolerance

                self.open_probe(how)
                self.wait_for(f"the {how} pattern at {depth} bits", shown)
                self.assertEqual(self.desktop.area("Probe"), (30, 40, 30 + width, 40 + height))
                self.close_probe()

    def test_shows_a_bitmap_pixel_for_pixel(self):
        self.expect_pixel_for_pixel((24, 0, True), (16, 8, True))

    def test_shows_a_bitmap_pixel_for_pixel_through_a_server_that_shares_no_memory(self):
        # In a process of its own: Xlib for Python mixes up the events of servers that number them otherwise.
        self.expect_pixel_for_pixel((24, 0, False))

    def test_delivers_keys_with_and_without_num_lock(self):
        def delivered(*keys):
            seen = len(self.program.lines())
            self.desktop.press(*keys, "Escape")
            self.wait_for("the last key", lambda: self.program.lines()[seen:][-1:] == ["0"])
            return [KEYS[int(line)] for line in self.program.lines()[seen:-1]]

        self.start_desktop(FIRST)
        self.desktop.press("Num_Lock")  # It is on before the window is there.
        self.open_probe("plain")
        self.assertEqual(delivered(*KEYS[1:]), KEYS[1:])
        self.assertEqual(delivered("KP_0", "KP_Add", "KP_Delete", "a", "1", "F4", "Alt_L+Up"), [])
        self.assertEqual(delivered("KP_Enter"), ["Return"])
        digits = [f"KP_{digit}" for digit in range(10)]
        self.assertEqual(delivered("Num_Lock", *digits, "KP_Delete", "KP_Divide"),
                         "Insert End Down Next Left Right Home Up Prior Delete KP_Divide".split())
        self.assertEqual(delivered("Num_Lock", "KP_8"), ["KP_8"])
        self.close_probe()


class Bare(Case):
    """Without a window manager."""

    def test_emulator_stays_above_the_display_and_keeps_the_keyboard(self):
        self.start_desktop(FIRST)
        self.start_scripted_host()
        self.expect_emulator_in_charge(FIRST)
        left, top, right, bottom = emulator = self.desktop.area(EMULATOR)
        self.assertEqual((right - left, bottom - top), (240, 160))

        for _ in range(3):
            self.ask("Hide")
            self.wait_for("the display to go", lambda: not self.desktop.window(DISPLAY))
            self.ask("Show")
            self.expect_emulator_in_charge(FIRST)
        self.assertEqual(self.desktop.area(EMULATOR), emulator)

        self.desktop.click(900, 900)
        if self.managed:
            self.wait_for("the click to take effect", lambda: self.desktop.has_keyboard(DISPLAY))
        self.wait_for("the emulator to be on top", lambda: self.desktop.is_on_top(EMULATOR))
        self.desktop.click(left + 100, top + 100)
        self.expect_emulator_in_charge(FIRST)
        self.end_scripted_host()

    def test_windows_are_as_they_should_be_when_the_host_drew_through_sdl_first(self):
        """SDL makes a window anew where it goes through OpenGL for its surface, which a host that drew first
        may have chosen for every window; what was set on the old one was lost."""
        self.start_desktop(FIRST)
        for options in ((), ("--draws-first",)):
            with self.subTest(options=options):
                self.start_scripted_host(*options)
                self.expect_full_screen_display(FIRST)
                display, emulator = self.desktop.window(DISPLAY), self.desktop.window(EMULATOR)
                self.assertEqual(emulator.get_wm_transient_for(), display)
                self.assertNotIn(ATTENTION, self.desktop.state(DISPLAY))
                self.end_scripted_host()

    def test_display_asks_for_no_attention_as_the_host_starts(self):
        """The emulator asked to be activated without a time as it mapped, and a window manager that keeps windows
        from taking the focus, which took its own time for it, then marked the display that mapped next, if it
        came to the request after the display's map. Mutter calls such a client buggy."""
        self.start_desktop(FIRST)
        for _ in range(3):
            self.start_host()
            self.expect_full_screen_display(FIRST)
            self.assertNotIn(ATTENTION, self.desktop.state(DISPLAY))
            self.program.stop()
        self.assertNotIn("Buggy client", self.desktop.window_manager_errors())

    def test_display_comes_back_to_cover_its_monitor_when_another_program_moves_it(self):
        """A pager, a window list or the window menu took full screen away, or another program moved the display,
        and it stayed so: off its centre and cut, or with the desktop's panels over it."""
        self.start_desktop(FIRST, SECOND)
        self.start_host()
        self.expect_full_screen_display(FIRST)
        chart = self.chart(FIRST)
        for _ in range(2):
            display = self.desktop.window(DISPLAY)
            self.desktop.watch(display)
            if self.managed:
                self.desktop.ask_window_manager(display, "_NET_WM_STATE", 0, "_NET_WM_STATE_FULLSCREEN")
            else:
                display.configure(x=SECOND[0], y=SECOND[1], width=800, height=600)
                self.desktop.connection.sync()
            # On a busy machine the display may be back before a look sees it gone; not before a size is seen.
            self.wait_for("the display to be moved",
                          lambda: self.moved(FIRST) or self.desktop.resized(display, FIRST[2:]))
            self.expect_full_screen_display(FIRST)
            self.assertEqual(self.chart(FIRST), chart)
        self.assertEqual(self.program.errors().count("keeping the patient's screen"), 0, self.program.errors())
        self.program.stop()

    def test_display_asks_for_no_attention_when_shown_again(self):
        self.start_desktop(FIRST)
        self.start_scripted_host()
        for _ in range(2):
            self.expect_emulator_in_charge(FIRST)
            self.assertNotIn(ATTENTION, self.desktop.state(DISPLAY))
            self.ask("Hide")
            self.wait_for("the display to go", lambda: not self.desktop.window(DISPLAY))
            self.ask("Show")
        self.end_scripted_host()

    def test_display_shows_its_chart_at_once_when_unblanked(self):
        """On Return the display drew itself blank once more before its chart, and a compositing manager that
        was still taking the blank picture lost the chart."""
        self.start_desktop(FIRST)
        self.start_host()
        chart = self.chart(FIRST)
        below_emulator = (0, self.emulator_corner[3], FIRST[2], FIRST[3])
        for _ in range(3):
            self.desktop.press("End")
            self.wait_for("a black display", lambda: not self.desktop.picture(below_emulator).getbbox())
            self.desktop.press("Return")
            self.assertEqual(self.chart(FIRST), chart)
        self.program.stop()

    def test_escape_hides_the_focused_display_and_a_terminal_key_shows_it(self):
        """A window manager that keeps windows from taking the focus marked the display as asking for attention
        where it came back with the time of the Escape that had hidden it, which was older than the key's; and
        the display came back on the taskbar and the pager, since a window manager drops the states of a window
        that it lets go of."""
        self.start_desktop(FIRST)
        self.start_scripted_host()
        for shows_it in (False, False, True, True):  # The second time, FocusDisplay finds it hidden.
            self.ask("FocusDisplay")
            self.chart(FIRST)
            self.wait_for("the display to have the keyboard", lambda: self.desktop.has_keyboard(DISPLAY))
            # Mutter raises a window that it activates, and the window's dialogs above it a few frames later.
            self.wait_for("the emulator to be on top", lambda: self.desktop.is_on_top(EMULATOR))
            self.desktop.press("Escape")
            self.wait_for("the display to go", lambda: not self.desktop.window(DISPLAY))
            self.assertTrue(self.ask("DisplayHidden"))
            if shows_it:
                self.wait_for("the emulator to have the keyboard", lambda: self.desktop.has_keyboard(EMULATOR))
                self.desktop.press("Return")
                self.expect_full_screen_display(FIRST)
                self.assertNotIn(ATTENTION, self.desktop.state(DISPLAY))
        self.end_scripted_host()

    def test_monitor_ends_with_the_last_of_two_quick_keys(self):
        """A compositing manager that read the display after a picture's damage, as the next picture came, cleared
        that one's damage with it and kept the first picture on the monitor: mutter did, with keys up to 25 ms
        apart."""
        self.start_desktop(FIRST)
        self.start_host()
        self.expect_last_of_quick_pictures(lambda keys, gap: self.desktop.press(*keys, gap_ms=gap),
                                           (0, 1, 2, 5, 10, 15, 20))
        self.program.stop()

    def test_monitor_ends_with_the_last_of_a_phones_keys(self):
        port = free_port()
        self.start_desktop(FIRST)
        self.start_host("--terminal", "phone", "--port", str(port))
        codes = {"Up": 4, "Down": 5, "End": 11, "Return": 6}
        with socket.create_connection(("127.0.0.1", port)) as phone:
            phone.sendall(struct.pack(">5I", 1, 1, 240, 160, 8))  # Hello; its screens are left unread.
            # All the keys of a pair in one write.
            self.expect_last_of_quick_pictures(
                lambda keys, _: phone.sendall(b"".join(struct.pack(">2I", 2, codes[key]) for key in keys)), (0,))
        self.program.stop()

    def test_display_covers_the_configured_monitor(self):
        self.start_desktop(FIRST, SECOND)
        self.start_host("--monitor", "1")
        self.expect_full_screen_display(SECOND)
        self.assertLess(self.desktop.area(EMULATOR)[2], FIRST[2])
        self.program.stop()

        self.start_scripted_host()
        self.expect_full_screen_display(SECOND)
        for number, monitor in ((0, FIRST), (1, SECOND), (2, FIRST)):  # The primary one stands in.
            self.ask(f"Monitor {number}")
            self.expect_full_screen_display(monitor)
        self.end_scripted_host()

    def test_change_of_resolution_is_followed_and_asks_for_calibration(self):
        self.start_desktop(FIRST, adjustable=True)
        self.start_scripted_host()
        self.ask("SaveCalibrationDimensions")
        self.assertFalse(self.ask("RequiresCalibration"))
        chart = self.chart(FIRST)
        for monitor in ((0, 0, 1920, 1080), (0, 0, 1152, 864)):
            self.desktop.set_monitor(0, monitor)
            self.assertEqual(self.chart(monitor), chart)
            self.assertTrue(self.ask("RequiresCalibration"))
            self.expect_full_screen_display(monitor)
        self.end_scripted_host()

    def test_display_follows_a_monitor_that_is_unplugged_and_comes_back(self):
        self.start_desktop(FIRST, SECOND)
        self.start_scripted_host()
        self.ask("Monitor 1")
        self.ask("SaveCalibrationDimensions")
        self.desktop.unplug(1)
        self.expect_full_screen_display(FIRST)
        self.assertTrue(self.ask("RequiresCalibration"))
        self.desktop.set_monitor(1, (1280, 0, 2880, 900))
        self.expect_full_screen_display((1280, 0, 2880, 900))
        self.expect_emulator_on_the_taskbar()
        self.assertFalse(self.ask("RequiresCalibration"))
        self.end_scripted_host()

    def test_pointer_is_invisible_over_the_display_only(self):
        def pointer_shows():
            pointer = connection.xfixes_get_cursor_image(self.desktop.root)
            return any(pixel >> 24 for pixel in pointer.cursor_image)

        self.start_desktop(FIRST)
        connection = self.desktop.connection
        connection.xfixes_query_version()
        self.desktop.run("xsetroot", "-cursor_name", "left_ptr")
        self.start_host()
        self.wait_for("the pointer to go without being moved", lambda: not pointer_shows())
        self.desktop.point_at(100, 100)
        self.wait_for("the pointer over the emulator", pointer_shows)
        self.desktop.point_at(900, 900)
        self.wait_for("the pointer to go", lambda: not pointer_shows())
        self.program.stop()


class Openbox(Bare):
    managed = True


class Mutter(Bare):
    """GNOME's window and compositing manager on X11."""

    managed = True
    window_manager = "mutter"
    emulator_corner = (0, 0, 280, 240)


    def test_display_comes_back_from_the_monitor_that_a_key_moved_it_to(self):
        """Super+Shift+Right moved the display onto the operator's monitor, where it stayed."""
        self.start_desktop(FIRST, SECOND)
        self.start_host()
        self.expect_full_screen_display(FIRST)
        self.desktop.click(900, 900)
        self.wait_for("the display to have the keyboard", lambda: self.desktop.has_keyboard(DISPLAY))
        self.desktop.press("Super_L+Shift_L+Right")
        self.wait_for("the display to be moved", lambda: self.moved(FIRST))
        self.expect_full_screen_display(FIRST)
        self.program.stop()

    def test_exposure_lasts_its_time_on_the_monitor_once_the_compositor_has_gone(self):
        """The picture that ended an exposure waited two frames for the compositor to show the one that began
        it, which a compositor that had stopped or gone never did: a letter of 50 ms stayed for 85 ms. Without a
        compositor the window's pictures are the monitor's as the X server takes them, and the X server's clock
        times them, whatever keeps this test from looking on a busy machine."""
        port = free_port()
        self.start_desktop(FIRST)
        self.start_host("--terminal", "phone", "--port", str(port), "--test", "contrast")
        connection = self.desktop.connection
        connection.damage_query_version()

        def exposure_ms(*message):
            """From the letter's picture, the whole display, to the one that ends it, the letter's rows only. The
            display may be shown whole before the letter as well."""
            # As long as a patient takes to answer: a letter that comes within a frame of the picture before
            # comes a frame late under a compositor, as the clock times it.
            time.sleep(0.25)
            while connection.pending_events():
                connection.next_event()
            phone.sendall(struct.pack(f">{len(message)}I", *message))
            shown = None
            deadline = time.monotonic() + PATIENCE_SECONDS
            while time.monotonic() < deadline:
                if not connection.pending_events():
                    time.sleep(0.001)
                    continue
                event = connection.next_event()
                if event.type != damage_event or event.drawable != display:
                    continue
                whole = (event.area.width, event.area.height) == FIRST[2:]
                if whole:
                    shown = event.timestamp
                elif shown is not None:
                    return event.timestamp - shown
            raise Failure("gave up waiting for the letter to come and go")

        with socket.create_connection(("127.0.0.1", port)) as phone:
            phone.sendall(struct.pack(">5I", 1, 1, 240, 160, 8))  # Hello; its screens are left unread.
            display = self.wait_for("the display", lambda: self.desktop.window(DISPLAY))
            # The options' menu is open: down to its last item, up to the exposure, 50 ms, and down again.
            keys = {"Left": 2, "Right": 3, "Up": 4, "Down": 5, "Return": 6}
            for key in ["Down"] * 4 + ["Up"] * 2 + ["Left"] * 9 + ["Down"] * 2:
                phone.sendall(struct.pack(">2I", 2, keys[key]))
            # The first letter comes as the test starts, and the compositor shows the second one come and go.
            for key in ("Return", "Left"):
                time.sleep(0.25)
                phone.sendall(struct.pack(">2I", 2, keys[key]))
            time.sleep(0.25)
            self.desktop.kill_window_manager()
            self.wait_for("the compositor to go", lambda: not self.desktop.compositor_is_running())
            damage_event = connection.extension_event.DamageNotify
            display.damage_create(damage.DamageReportRawRectangles)
            # Answers of not seen and seen in turn keep the letter's contrast where the row shows it.
            for answer in ("Right", "Left"):
                exposure = exposure_ms(2, keys[answer])
                # ThreadSanitizer makes the picture that ends the letter late by its own slowness.
                if "thread" not in os.environ.get("QZ715_SANITIZERS", ""):
                    # The fault added two frames; a busy machine may add a few milliseconds.
                    self.assertAlmostEqual(exposure, 50, delta=10, msg="after the compositor")
        self.program.stop()


class Marco(Bare):
    """MATE's window and compositing manager."""

    managed = True
    window_manager = "marco"
    emulator_corner = (0, 0, 280, 240)

    def test_emulator_is_above_the_display_with_the_keyboard_from_the_start(self):
        self.start_desktop(FIRST)
        self.start_host()
        self.expect_full_screen_display(FIRST)
        self.program.stop()


class Xfwm4(Bare):
    """Xfce's window and compositing manager."""

    managed = True
    window_manager = "xfwm4"
    emulator_corner = (0, 0, 280, 240)


class Weston(Case):
    """Wayland itself, and its X server, under weston on an X server of ours: what weston shows is a window
    there, and its keyboard is that server's."""

    def blank(self, what, look):
        """Presses End until the display is blank, as `look` tells, and returns what it returns. Weston gives the
        keyboard to the emulator only once the display has settled, and gives no sign of it that can be seen here:
        an End that comes sooner reaches the display, which takes no keys but Escape."""
        for _ in range(10):
            self.desktop.press("End")
            with contextlib.suppress(Failure):
                return self.wait_for(what, look, patience=3)
        return self.wait_for(what, look)

    def start_weston(self, **options):
        self.start_desktop(FIRST)
        weston = self.desktop.start_weston(**options)
        if not options.get("xwayland"):
            # SDL's Wayland driver leaves blocks behind as its video ends, some of them in the libraries that it
            # has unloaded by then, where no suppression can name them.
            options = os.environ.get("ASAN_OPTIONS", "")
            self.sandbox.environment["ASAN_OPTIONS"] = f"{options}:detect_leaks=0" if options else "detect_leaks=0"
            # The decoration plugin draws the emulator's title through Pango, which starts fontconfig on a thread
            # of its own. ThreadSanitizer cannot see the locks of libraries that are not instrumented.
            self.sandbox.environment["TSAN_OPTIONS"] = "ignore_noninstrumented_modules=1"
        return weston

    def alone(self, expected=None):
        """The whole monitor, as it shows a chart with no window in front of it: the picture that is expected, if
        one is. Weston shows its pointer over the display until the tester has been told that it is there."""
        settings = self.sandbox.application / "CommonSettings.xml"
        before = settings.read_bytes()
        self.start_host("--terminal", "phone", "--port", str(free_port()))
        def covering_chart():
            shown = self.desktop.picture()
            if expected:
                return not ImageChops.difference(shown, expected).getbbox() and shown
            return centred(shown) and shown.getpixel((0, 0)) == (255, 255, 255) and shown
        picture = self.wait_for("a chart that covers the monitor, as expected", covering_chart)
        self.program.stop(signal.SIGINT)
        settings.write_bytes(before)  # The options are remembered.
        return picture

    def emulator(self, chart):
        """Where the emulator is, with the title bar that the client's decoration plugin draws above its screen.
        Weston places a window where it likes, and keeps its panel above a full-screen window whose child has the
        keyboard."""
        below_panel = (0, PANEL, *FIRST[2:])
        def beside_chart():
            shown = self.desktop.picture(below_panel)
            shown.paste("white", chart)
            return ink(shown)
        self.wait_for("the emulator beside the chart", beside_chart)
        def alone_on_black():
            left, top, right, bottom = self.desktop.picture(below_panel).getbbox() or (0, 0, 0, 0)
            return right - left == 240 and bottom - top > 160 and (left, top, right, bottom)
        area = self.blank("the emulator alone on the black display", alone_on_black)
        self.desktop.press("End")
        return area

    def test_covers_the_monitor_pixel_for_pixel_and_keeps_the_emulator_in_charge(self):
        """SDL's Wayland driver has no window surface without OpenGL, so the tester did not start; and weston lifts
        a full-screen window above all others with the picture after the one that maps it."""
        self.start_desktop(FIRST)
        expected = self.alone()
        self.start_weston()
        self.alone(expected)

        below_panel = (0, PANEL, *FIRST[2:])
        expected = expected.crop(below_panel)
        self.start_scripted_host()
        for _ in range(2):
            emulator = self.emulator(ink(expected))
            beside = expected.copy()
            beside.paste("white", emulator)
            def chart_beside_emulator():
                shown = self.desktop.picture(below_panel)
                shown.paste("white", emulator)
                return not ImageChops.difference(shown, beside).getbbox()
            self.wait_for("the chart beside the emulator, as on the bare server", chart_beside_emulator)
            self.ask("Hide")
            self.wait_for("the display to go", lambda: not chart_beside_emulator())
            self.ask("Show")
        self.program.process.stdin.close()
        self.program.expect_clean_exit()

    def test_warns_once_where_the_compositor_scales_the_monitor(self):
        self.start_weston(scale=2)
        self.start_scripted_host()
        for command in ("Hide", "Show", "Monitor 1", "Monitor 0"):
            self.ask(command)
        self.program.process.stdin.close()
        self.program.expect_clean_exit()
        self.assertEqual(self.program.errors().count("the calibration does not hold"), 1, self.program.errors())

    def test_host_fails_when_the_compositor_ends(self):
        """SDL's Wayland driver makes its quit event of the lost connection, which the loop took for a request to
        end: the host said nothing, or only that painting had failed, and ended with 0."""
        def mostly(colour):
            row = self.desktop.picture((0, FIRST[3] - 1, *FIRST[2:]))
            return list(row.getdata()).count(colour) > FIRST[2] // 2

        for how, typing in itertools.product((signal.SIGKILL, signal.SIGTERM), (False, True)):
            with self.subTest(signal=how.name, typing=typing):
                weston = self.start_weston()
                self.start_host()
                self.wait_for("the chart", lambda: mostly((255, 255, 255)))
                self.blank("a black display", lambda: mostly((0, 0, 0)))
                self.desktop.press("End")
                self.wait_for("the chart again", lambda: mostly((255, 255, 255)))
                said = len(self.program.errors().splitlines())
                if typing:
                    self.desktop.press(*["Up", "Down"] * 20)
                weston.process.send_signal(how)
                self.assertEqual(self.program.exit_status(), 1, self.program.errors())
                self.assertRegex("\n".join(self.program.errors().splitlines()[said:]),
                                 r"\Aqz715-host: [^\n]*connection to the Wayland compositor[^\n]*\Z")

    def x_window(self, class_name):
        """The shown window of that class on weston's X server, as its id, area and state, else None."""
        server = ("-display", self.sandbox.environment["DISPLAY"])
        tree = subprocess.check_output(["xwininfo", *server, "-root", "-tree"], text=True)
        line = rf'(0x[0-9a-f]+) .*\("{class_name}" .*\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)'
        for found in re.finditer(line, tree):
            window, width, height, left, top = found[1], *map(int, found.groups()[1:])
            properties = subprocess.check_output(
                ["xprop", *server, "-id", window, "WM_STATE", "_NET_WM_STATE"], text=True)
            if "Normal" in properties:
                return window, (left, top, left + width, top + height), properties
        return None

    def test_display_is_full_screen_through_its_x_server(self):
        """Weston reads a window's state as it maps, which replaced the request to cover the monitor."""
        self.start_weston(xwayland=True)
        self.start_scripted_host()
        for _ in range(2):
            def full_screen():
                return (found := self.x_window(DISPLAY)) and "_NET_WM_STATE_FULLSCREEN" in found[2] and found
            self.assertEqual(self.wait_for("the display to be full screen", full_screen)[1], FIRST)
            self.ask("Hide")
            self.wait_for("the display to go", lambda: not self.x_window(DISPLAY))
            self.ask("Show")
        self.program.process.stdin.close()
        self.program.expect_clean_exit()


class Host(Case):
    def test_ends_cleanly_when_closed_or_signalled(self):
        self.start_desktop(FIRST)
        for how in (signal.SIGINT, signal.SIGTERM):
            self.start_host()
            self.program.stop(how)
        self.start_host()
        self.desktop.close_window(EMULATOR)
        self.program.expect_clean_exit()

    def test_restart_finds_what_was_saved(self):
        self.start_desktop(FIRST)
        self.start_host()
        factory_chart = self.chart(FIRST)
        self.assertIn("not calibrated", self.program.errors())
        self.program.stop()

        self.start_host("--distance", "3", "--square", "150", "--mirror", "on")
        saved_chart = self.chart(FIRST)
        self.assertNotEqual(saved_chart.size, factory_chart.size)
        programmed_chart = self.chart_after("Up")
        self.chart_after("Home", "F1", "Return", "Up")
        self.program.stop()

        self.start_host()
        self.assertEqual(self.chart(FIRST), saved_chart)
        self.assertEqual(self.chart_after("F1"), programmed_chart)
        self.assertEqual(self.program.errors(), "")
        self.program.stop()

    def test_failure_is_one_line_and_a_status(self):
        def expect_failure(reason, *options):
            host = self.sandbox.start(self.sandbox.application / "qz715-host", *options)
            self.assertGreater(host.exit_status(), 0, reason)
            self.assertRegex(host.errors(), rf"\Aqz715-host: .*{reason}.*\n\Z")

        expect_failure("no screen")
        self.sandbox.environment["DISPLAY"] = ":65000"
        expect_failure("no screen")
        self.start_desktop(FIRST)
        expect_failure("--colour", "--colour")
        expect_failure("--distance", "--distance", "0")
        expect_failure("--test", "--test", "hearing")
        for name in ("DefaultUserSettings.xml", "CommonSettings.xml", "SystemSettings.xml"):
            (self.sandbox.application / name).unlink()
            expect_failure(name)

    def test_copied_folder_needs_nothing_from_the_build(self):
        self.sandbox.environment["SDL_VIDEODRIVER"] = "offscreen"
        self.start_host()
        mapped = Path(f"/proc/{self.program.process.pid}/maps").read_text()
        self.assertIn(f"{self.sandbox.application}/libqz715.so", mapped)
        self.assertNotIn(str(APPLICATION.parent), mapped)
        self.program.stop()

        # An empty entry would load libraries from whatever folder the host is started in.
        headers = subprocess.check_output(["readelf", "--dynamic", APPLICATION / "qz715-host"], text=True)
        self.assertRegex(headers, r"PATH\).*\[\$ORIGIN\]")


class Saving(Case):
    """A first start with new options saves three times: the user's settings, the options, and at the end."""

    OPTIONS = ("--distance", "3", "--square", "150", "--mirror", "on")

    def setUp(self):
        super().setUp()
        self.sandbox.environment["SDL_VIDEODRIVER"] = "offscreen"
        self.common = self.sandbox.application / "CommonSettings.xml"
        self.old = self.settings_at_next_start()
        self.assertEqual(self.run_host(*self.OPTIONS), 0)
        self.new = self.settings_at_next_start()
        self.assertNotEqual(self.old, self.new)
        self.reset()

    def reset(self):
        self.common.write_bytes(self.old)
        shutil.rmtree(self.sandbox.folder / "config")

    def run_host(self, *options, **how):
        """Stops the host as soon as it runs, if it gets that far. Returns its status."""
        host = self.program = self.sandbox.start(self.sandbox.application / "qz715-host", *options, **how)
        wait_for("the host to run or end", lambda: host.is_running_loop() or host.process.poll() is not None)
        host.process.terminate()
        return host.exit_status()

    def settings_at_next_start(self):
        """What the host has read, as it writes it back."""
        self.assertEqual(self.run_host(), 0, self.program.errors())
        self.assertNotIn("failed", self.program.errors())
        self.assertEqual(list(self.sandbox.folder.rglob("*.xml.*")), [], "a draft is left")
        return self.common.read_bytes()

    def fail_at_every_step(self, fault):
        """Yields the host's status, and whether the next start has the new settings."""
        for step in itertools.count():
            status = self.run_host(*self.OPTIONS, environment={
                "LD_PRELOAD": str(PROGRAMS / "libfailing_disk.so"), fault: str(step),
                "ASAN_OPTIONS": "verify_asan_link_order=0"})
            if "failing_disk" not in self.program.errors():
                return
            settings = self.settings_at_next_start()
            self.assertIn(settings, (self.old, self.new), f"step {step}")
            yield status, settings == self.new
            self.reset()

    def test_killed_at_any_step_starts_with_the_old_or_the_new_settings(self):
        self.assertEqual(set(self.fail_at_every_step("KILL_AT_STEP")),
                         {(-signal.SIGKILL, False), (-signal.SIGKILL, True)})

    def test_disk_full_at_any_step_keeps_the_old_settings_and_says_so(self):
        self.assertEqual(set(self.fail_at_every_step("DISK_FULL_AT_STEP")), {(1, False), (0, True)})

    def test_read_only_folders_keep_the_old_settings_and_still_run(self):
        self.settings_at_next_start()
        user = {"user": "nobody"} if os.geteuid() == 0 else {}  # Nothing is read-only to root.
        folders = (self.sandbox.application, self.sandbox.folder / "config/Talvern/QZ71K")
        self.sandbox.folder.chmod(0o755)
        for folder in folders:
            folder.chmod(0o555)
        self.assertEqual(self.run_host(*self.OPTIONS, **user), 1)
        self.assertIn("Permission denied", self.program.errors())
        self.assertEqual(self.run_host(**user), 0, self.program.errors())
        for folder in folders:
            folder.chmod(0o755)
        self.assertEqual(self.settings_at_next_start(), self.old)


class Library(Case):
    def test_exports_only_the_facade(self):
        options = ["--dynamic", "--defined-only", "--demangle", "--just-symbols"]
        table = subprocess.check_output(["nm", *options, APPLICATION / "libqz715.so"], text=True)
        self.assertIn("Talvern::QZ715::VisualFunctionTester::Dispose()", table)
        for symbol in table.splitlines():
            self.assertRegex(symbol, r"^((typeinfo|typeinfo name|vtable) for )?Talvern::QZ715::")
            self.assertNotRegex(symbol, r"\b(Core|vft|osl|platform|Telepad)\b")

    def test_leaves_signals_and_locale_to_the_host(self):
        self.start_desktop(FIRST)
        self.sandbox.environment["LC_ALL"] = "C.UTF-8"
        self.start_scripted_host()
        self.expect_emulator_in_charge(FIRST)
        self.assertTrue(self.ask("ProcessUntouched"))
        self.end_scripted_host()


if __name__ == "__main__":
    unittest.main()
