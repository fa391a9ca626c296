"""Usage: make_seeds.py FOLDER. Writes the inputs that each fuzz target starts from into FOLDER/TARGET."""

import re
import shutil
import struct
import subprocess
import sys
from pathlib import Path

FOLDER = Path(sys.argv[1])
ROOT = Path(__file__).resolve().parents[2]


def settings():
    for file in (ROOT / "data/settings").glob("*.xml"):
        # Without comments and layout, a change of bytes is likelier to hit something.
        text = re.sub(r"<!--.*?-->|[\t\n]", "", file.read_text(), flags=re.S)
        yield file.name, text.encode()
        if file.stem == "CommonSettings":
            text = re.sub(r"(?<=<ViewingDistance>)[^<]*", "0.7", text)
            yield "utf16.xml", text.replace("UTF-8", "UTF-16").encode("utf-16")
            for version in "123":
                yield f"version{version}.xml", text.replace('version="4"', f'version="{version}"').encode()
            for stereo in range(4):
                yield f"stereo{stereo}.xml", text.replace("ST_ANAGLYPHIC", str(stereo)).encode()
        elif file.stem == "SystemSettings":
            # One of each list, so that every value is in use.
            yield "least.xml", re.sub(r"(<(ExcludedWord|Optotype|Line|Chart|Level)>.*?</\2>) *(<\2>.*?</\2> *)*",
                                      lambda found: re.sub(r"(<(Line|Level)>.*?</\2>).*</\2>", r"\1", found[1]),
                                      text).encode()
        else:
            text = text.replace("<ImmediateMode>false", "<ImmediateMode>true")
            yield "switches_on.xml", re.sub(r"(?<!<ActiveTestOnly)>false<", ">true<", text).encode()
            for kind in range(6):
                yield f"kind{kind}.xml", re.sub(r">(AM|XT|DT|FT|BT|GT|GD|LF)_\w+<", f">{kind}<", text).encode()


def phone():
    def numbers(*values):
        return struct.pack(f">{len(values)}I", *values)

    def keys(*codes):
        return b"".join(numbers(2, code, 5) for code in codes)

    hello = numbers(1, 1, 48, 24, 24, 5)
    for test in range(1, 14):
        choose = hello + keys(12) + numbers(8, test)
        yield f"keys{test}", choose + keys(4, 5, 2, 3, 8, 6, 1, 4)
        yield f"options{test}", choose + keys(10) + numbers(9, 0, 1, 9, 1, 2, 9, 2, 1, 8, 3) + keys(6)
        # The threshold tests are started from their menus, and then take answers.
        yield f"answers{test}", choose + numbers(8, 5, 8, 4) + keys(3, 3, 2, 3, 2, 2, 3, 2, 3, 3, 2, 3, 2, 3)
    yield "auto_play", hello + keys(13) + numbers(8, 0, 8, 2)
    yield "global_options", numbers(1, 1, 240, 160, 8) + keys(12) + numbers(8, 0, 9, 0, 2, 9, 2, 1, 8, 3)
    yield "function_key", hello + keys(9, 25) + numbers(8, 0) + keys(18, 25, 11, 19)
    yield "rejected", numbers(1, 2, 240, 160, 24)
    yield "discovery", "QZ71E_SVR_QUERY".encode("utf-16-be").ljust(80, b"\0")


def handheld():
    rfcomm, event, acl, _, _, send, order = range(7)
    connect, discover = b"\0", b"\1"

    def record(action, data):
        return bytes([action, len(data)]) + data

    course = re.search(r"kCourse\[\] = \{(.*?)\n\};", (ROOT / "tests/links/hci_test.cpp").read_text(), re.S)[1]
    events = b"".join(record(event, bytes.fromhex(text)) for text in re.findall(r'\{"(.*?)"', course))
    connected = record(order, connect) + events
    yield "discovery", record(order, discover) + events
    yield "sending", connected + record(send, bytes(40)) + record(event, bytes.fromhex("13 05 01 2A 01 01 00"))
    yield "loss", connected + record(event, bytes.fromhex("05 04 00 2A 01 08")) + events
    for kind in (1, 2, 3, 4, 6, 8, 10):
        message = struct.pack("<6H", kind, 0, 12, 3800, 1, ord("Z"))
        yield f"rfcomm{kind}", record(rfcomm, b"\0\x5E\x0C\0" + message + b"\xE5")
        yield f"acl{kind}", connected + record(acl, struct.pack("<4H", 0x212A, 16, 12, 2) + message)
    yield "screen", bytes(range(30)) * 160


shutil.rmtree(FOLDER, ignore_errors=True)
subprocess.run([sys.executable, ROOT / "tests/foundation/make_samples.py", FOLDER / "pictures"], check=True)
(FOLDER / "pictures/packed.dib").write_bytes((FOLDER / "pictures/mono.bmp").read_bytes()[14:])
for target in (settings, phone, handheld):
    (FOLDER / target.__name__).mkdir()
    for name, content in target():
        (FOLDER / target.__name__ / name).write_bytes(content)
(FOLDER / "complete").touch()
