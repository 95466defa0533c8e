#!/usr/bin/env python3
"""The live screen in a real browser: headless Chromium, driven through
Selenium and chromedriver, plays LVDEMO on `lvsetup run --serve`, or the
installation of the sample distribution's floppies on `lvsetup install
--serve`, as a person would, finding what to click by reading the page's
canvas.

    browser_test.py LVSETUP WORKDIR demo [--page-shot PNG]
    browser_test.py LVSETUP WORKDIR install FLOPPIES [--page-shot PNG]
    browser_test.py LVSETUP WORKDIR licence FLOPPIES
    browser_test.py LVSETUP WORKDIR fits FLOPPIES [--page-shot PNG]
    browser_test.py LVSETUP WORKDIR token
    browser_test.py LVSETUP WORKDIR crowd
    browser_test.py LVSETUP WORKDIR port

Exit status 0 when the test passed, 1 when it failed, 77 when the browser or
Selenium is not installed (tools/ensure-packages installs them).
"""

import contextlib
import http.client
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

SKIP = 77

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.select import Select
    from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
except ImportError:
    print("skipped: Debian's python3-selenium is not installed")
    sys.exit(SKIP)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, seconds=60):
    """probe() until it gives something true; that, or a failure naming `what`.
    The limit is generous: a loaded machine may take long, a passing test no longer."""
    until = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > until:
            raise Failure(f"gave up waiting for {what}")
        time.sleep(0.1)


def text_of(driver, selector):
    """The text of the page's element `selector`, read in the page at once:
    an element held here across a page update would go stale."""
    return driver.execute_script(
        "const e = document.querySelector(arguments[0]); return e ? e.textContent : null;", selector)


def connected(driver, *elements):
    """Whether every one of `elements`, found earlier, is still in the page."""
    try:
        return driver.execute_script("return [...arguments].every((e) => e.isConnected);", *elements)
    except StaleElementReferenceException:
        return False


class Run:
    """lvsetup COMMAND --machine WORKDIR/machine OPTIONS... --serve 0 ... PROGRAM..."""

    def __init__(self, lvsetup, workdir, command, options, program=(), serve="0", name="lvsetup"):
        self.workdir = workdir
        self.machine = os.path.join(workdir, "machine")
        self.transcript = os.path.join(workdir, name + "-transcript.txt" if name != "lvsetup" else "transcript.txt")
        self.stdout = open(os.path.join(workdir, name + ".out"), "w+")
        self.stderr = open(os.path.join(workdir, name + ".err"), "w+")
        self.process = subprocess.Popen(
            [lvsetup, command, "--machine", self.machine, *options, "--serve", serve,
             "--transcript", self.transcript, *program],
            stdout=self.stdout, stderr=self.stderr)
        self.url = wait_for("the address lvsetup prints", self._printed_url, 15) if serve == "0" else None
        self.base = self.url.split("/?")[0] if self.url else None
        self.token = self.url.split("token=")[1] if self.url else None

    def _printed_url(self):
        self.stderr.seek(0)
        found = re.search(r"served at (http://\S+)", self.stderr.read())
        return found.group(1) if found else None

    def status(self, path, data=None):
        request = urllib.request.Request(self.base + path, data=data)
        try:
            with urllib.request.urlopen(request, timeout=10) as reply:
                return reply.status
        except urllib.error.HTTPError as e:
            return e.code

    def finish(self, seconds=20):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("lvsetup did not end after the run")

    def output(self):
        self.stdout.seek(0)
        return self.stdout.read()

    def errors(self):
        self.stderr.seek(0)
        return self.stderr.read()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stdout.close()
        self.stderr.close()


def fresh_workdir(workdir):
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    return os.path.join(workdir, "machine")


def demo_run(lvsetup, workdir):
    """LVDEMO on a fresh machine with two empty floppies."""
    machine = fresh_workdir(workdir)
    floppies = []
    for name in ("DISK1", "DISK2"):
        path = os.path.join(workdir, name)
        os.makedirs(path)
        floppies += ["--floppy", path]
    subprocess.run([lvsetup, "machine", "new", machine, *floppies], check=True, stdout=subprocess.DEVNULL)
    return Run(lvsetup, workdir, "run", [], ["LVDEMO"])


def install_run(lvsetup, workdir, media):
    """The installation of the distribution in MEDIA (its floppies) on a fresh
    machine whose font manager's setup takes no time."""
    machine = fresh_workdir(workdir)
    subprocess.run([lvsetup, "machine", "new", machine], check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(machine, "machine.ini"), "a") as ini:
        ini.write("\n[program.QFMSETUP]\nduration=0\n")
    return Run(lvsetup, workdir, "install", ["--media", media])


def browser(profile_dir, size=(1900, 1300)):
    chromium = os.environ.get("LV_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    chromedriver = os.environ.get("LV_CHROMEDRIVER") or shutil.which("chromedriver")
    if not chromium or not chromedriver:
        print("skipped: Debian's chromium and chromium-driver are not installed")
        sys.exit(SKIP)
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 f"--user-data-dir={profile_dir}", f"--window-size={size[0]},{size[1]}"):
        options.add_argument(flag)
    # Chromium will not start as root with its sandbox; nobody else needs this.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(executable_path=chromedriver), options=options)


@contextlib.contextmanager
def browsing(run, size=(1900, 1300)):
    """A browser of its own for the run's page, its window `size`: closed at
    the end, and when the test fails, the page as it was then is left beside
    the run's files."""
    with tempfile.TemporaryDirectory() as profile:
        driver = browser(profile, size)
        try:
            yield driver
        except Failure:
            path = os.path.join(run.workdir, "failed.png")
            try:
                driver.save_screenshot(path)
                print(f"the page when it failed: {path}")
            except Exception:
                pass
            raise
        finally:
            driver.quit()


# Runs in the page: what the canvas shows, found as a person's eye finds it.
READ_SCREEN = r"""
const canvas = document.getElementById('screen');
const w = canvas.width, h = canvas.height;
const d = canvas.getContext('2d').getImageData(0, 0, w, h).data;
const is = (x, y, rgb) => { const i = (y * w + x) * 4; return d[i] === rgb[0] && d[i + 1] === rgb[1] && d[i + 2] === rgb[2]; };
const NAVY = [0, 0, 128], WHITE = [255, 255, 255], BLACK = [0, 0, 0], FACE = [192, 192, 192];
let hash = 2166136261;
for (let i = 0; i < d.length; i += 4) hash = Math.imul(hash ^ (d[i] << 16 | d[i + 1] << 8 | d[i + 2]), 16777619) >>> 0;
// The caption of the active window: the navy band, of long runs of navy
// (not the navy of a small thing, an icon's title bar, behind it).
let cap = null;
for (let y = 0; y < h; ++y) for (let x = 0; x < w; ++x) if (is(x, y, NAVY)) {
  let end = x; while (end + 1 < w && is(end + 1, y, NAVY)) ++end;
  if (end - x + 1 >= 48) {
    if (!cap) cap = {left: x, top: y, right: end, bottom: y};
    cap.left = Math.min(cap.left, x); cap.right = Math.max(cap.right, end); cap.bottom = Math.max(cap.bottom, y);
  }
  x = end;
}
if (!cap) return {hash, caption: null};
// The caption is the band's first rows; the frame below it is navy too.
let capBottom = cap.top;
while (capBottom + 1 < h && is(Math.floor((cap.left + cap.right) / 2), capBottom + 1, NAVY)) ++capBottom;
// The caption bar itself, under the frame's line: where a drag takes the
// window, found at its right end (a dialog's title is in its middle).
let band = null;
{
  const bx = cap.right - 6;
  let y = capBottom + 1;
  while (y < capBottom + 5 && y < h && !is(bx, y, NAVY)) ++y;
  if (y < h && is(bx, y, NAVY)) { band = {top: y, bottom: y}; while (band.bottom + 1 < h && is(bx, band.bottom + 1, NAVY)) ++band.bottom; }
}
// The client area: white from just below the caption.
const cx = cap.left + 6;
let top = capBottom + 1; while (top < h && !is(cx, top, WHITE)) ++top;
let bottom = top; while (bottom + 1 < h && !is(cx, bottom + 1, NAVY) && !is(cx, bottom + 1, BLACK)) ++bottom;
// An edit field: the first long black line in the client area.
let edit = null;
for (let y = top; y <= bottom && !edit; ++y) {
  let run = 0;
  for (let x = cap.left; x <= cap.right; ++x) {
    run = is(x, y, BLACK) ? run + 1 : 0;
    if (run >= 100) { let start = x - run + 1, end = x; while (end + 1 <= cap.right && is(end + 1, y, BLACK)) ++end;
      edit = {left: start, top: y, right: end}; break; }
  }
}
// Push buttons: faces of button grey, as boxes.
const seen = new Uint8Array(w * h), buttons = [];
for (let y = top; y <= bottom; ++y) for (let x = cap.left; x <= cap.right; ++x) {
  if (seen[y * w + x] || !is(x, y, FACE)) continue;
  let box = {left: x, top: y, right: x, bottom: y}, stack = [[x, y]]; seen[y * w + x] = 1;
  while (stack.length) {
    const [px, py] = stack.pop();
    box.left = Math.min(box.left, px); box.right = Math.max(box.right, px);
    box.top = Math.min(box.top, py); box.bottom = Math.max(box.bottom, py);
    for (const [nx, ny] of [[px + 1, py], [px - 1, py], [px, py + 1], [px, py - 1]])
      if (nx >= cap.left && nx <= cap.right && ny >= top && ny <= bottom && !seen[ny * w + nx] && is(nx, ny, FACE)) {
        seen[ny * w + nx] = 1; stack.push([nx, ny]); }
  }
  // Wider than tall: a picture's grey (a banner's) is no button.
  const bw = box.right - box.left, bh = box.bottom - box.top;
  if (bw >= 30 && bh >= 12 && bw >= 2 * bh) buttons.push(box);
}
buttons.sort((a, b) => a.left - b.left);
return {hash, caption: {left: cap.left, top: cap.top, right: cap.right, bottom: capBottom},
        band, client: {top, bottom}, edit, buttons};
"""


# Runs in the page with the active window's caption that screen() found:
# the longest run of pure blue in the window, the fill of the status
# window's progress bar (its text is white over the bar).
READ_BAR = r"""
const cap = arguments[0];
const canvas = document.getElementById('screen');
const w = canvas.width, h = canvas.height;
const d = canvas.getContext('2d').getImageData(0, 0, w, h).data;
let longest = 0;
for (let y = cap.bottom + 1; y < Math.min(h, cap.bottom + 240); ++y) {
  let run = 0;
  for (let x = cap.left; x <= cap.right; ++x) {
    const i = (y * w + x) * 4;
    run = d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 255 ? run + 1 : 0;
    if (run > longest) longest = run;
  }
}
return longest;
"""

# Runs in the page with an edit field that screen() found (its top border):
# the field's vertical scroll bar, its arrows squares at its ends, and the
# thumb's rows (null without one): the first run of rows between the arrows
# whose pixel just inside the bar's left edge is not the track's grey.
READ_VSCROLL = r"""
const edit = arguments[0];
const canvas = document.getElementById('screen');
const w = canvas.width, h = canvas.height;
const d = canvas.getContext('2d').getImageData(0, 0, w, h).data;
const rgb = (x, y) => { const i = (y * w + x) * 4; return [d[i], d[i + 1], d[i + 2]]; };
const black = (x, y) => rgb(x, y).every((c) => c === 0);
const grey = (x, y) => rgb(x, y).every((c) => c === 192);
let bottom = edit.top; while (bottom + 1 < h && black(edit.left, bottom + 1)) ++bottom;
let left = edit.right - 1; while (left > edit.left && !black(left, edit.top + 1)) --left;
const size = edit.right - left + 1;
const track = {top: edit.top + size, bottom: bottom - size};
let thumb = null;
for (let y = track.top; y <= track.bottom; ++y) if (!grey(left + 1, y)) {
  let end = y; while (end < track.bottom && !grey(left + 1, end + 1)) ++end;
  thumb = {top: y, bottom: end}; break;
}
return {left, right: edit.right, top: edit.top, bottom, size, track, thumb};
"""

# Runs in the page: the check boxes on the canvas, top to bottom: black
# square frames 11 to 15 pixels wide, checked when their middle is black
# (the X).
READ_CHECKS = r"""
const canvas = document.getElementById('screen');
const w = canvas.width, h = canvas.height;
const d = canvas.getContext('2d').getImageData(0, 0, w, h).data;
const black = (x, y) => { const i = (y * w + x) * 4; return d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 0; };
const white = (x, y) => { const i = (y * w + x) * 4; return d[i] === 255 && d[i + 1] === 255 && d[i + 2] === 255; };
const boxes = [];
for (let y = 1; y + 11 < h; ++y) for (let x = 1; x + 11 < w; ++x) {
  if (!black(x, y) || black(x - 1, y) || black(x, y - 1)) continue;
  let n = 1; while (x + n < w && black(x + n, y)) ++n;
  if (n < 11 || n > 15 || y + n > h) continue;
  let frame = true;
  for (let k = 0; k < n && frame; ++k) frame = black(x, y + k) && black(x + n - 1, y + k) && black(x + k, y + n - 1);
  if (!frame || !white(x + 1, y + n - 2) && !white(x + 2, y + 1)) continue;
  const mid = Math.floor(n / 2);
  boxes.push({left: x, top: y, size: n, checked: black(x + mid, y + mid)});
}
return boxes;
"""


class Page:
    def __init__(self, driver, run):
        self.driver = driver
        self.run = run
        self.mark = 0  # how far window() has read the transcript

    def open(self):
        self.driver.get(self.run.url)

    def screen(self):
        return self.driver.execute_script(READ_SCREEN)

    def transcript(self):
        return text_of(self.driver, "#transcript")

    def phase(self):
        return self.driver.execute_script("const e = document.getElementById('state'); return e ? e.dataset.phase : null;")

    def zoom(self):
        """CSS pixels to the machine's pixel, as the page shows the screen now."""
        return self.driver.execute_script(
            "const c = document.getElementById('screen'); return c.getBoundingClientRect().width / c.width;")

    def mouse(self, *steps):
        """The mouse on the machine's screen, wherever the zoom puts it: steps
        ("move", x, y) to a pixel's middle, ("down",), ("up",), at once."""
        left, top, zoom = self.driver.execute_script(
            "const c = document.getElementById('screen'), r = c.getBoundingClientRect();"
            "return [r.left, r.top, r.width / c.width];")
        builder = ActionBuilder(self.driver, duration=0)
        pointer = builder.pointer_action
        for step in steps:
            if step[0] == "move":
                pointer.move_to_location(round(left + (step[1] + 0.5) * zoom), round(top + (step[2] + 0.5) * zoom))
            elif step[0] == "down":
                pointer.pointer_down()
            else:
                pointer.pointer_up()
        builder.perform()

    def click_screen(self, x, y):
        """A click at a pixel of the machine's screen."""
        self.mouse(("move", x, y), ("down",), ("up",))

    def drag_screen(self, start, end):
        """A press at `start`, moved to `end` and let go there."""
        self.mouse(("move", *start), ("down",), ("move", *end), ("up",))

    def bar(self, caption):
        return self.driver.execute_script(READ_BAR, caption)

    def scroll_bar(self, edit):
        return self.driver.execute_script(READ_VSCROLL, edit)

    def check_boxes(self):
        return self.driver.execute_script(READ_CHECKS)

    def state_text(self):
        return text_of(self.driver, "#state")

    def screen_has_keyboard(self):
        return self.driver.execute_script("return document.activeElement === document.getElementById('screen');")

    def keys(self, *keys):
        self.actions().send_keys(*keys).perform()

    def actions(self):
        # At once: Selenium would take a quarter of a second over each move.
        return ActionChains(self.driver, duration=0)

    def drive_button(self, letter, disk):
        """Drive `letter`'s Insert button of disk `disk` (from 1), or its Eject button (0)."""
        return self.driver.find_element(By.CSS_SELECTOR, f'button[data-drive="{letter}"][data-disk="{disk}"]')

    def insert_button(self, letter, label):
        """The Insert button of the disk that the drive panel names `label`."""
        return self.driver.find_element(
            By.XPATH, f'//li[span[text()="{label}"]]/button[@data-drive="{letter}"]')

    def click_panel(self, what, find, seconds=20):
        """A click on the button of the drive panel that `find` finds, once it
        is there and enabled. Should the panel replace it between the finding
        and the click, the click goes to the one found afresh."""
        def clicked():
            try:
                button = find()
                if not button.is_enabled():
                    return False
                button.click()
                return True
            except (NoSuchElementException, StaleElementReferenceException):
                return False
        wait_for(f"a click on {what}", clicked, seconds)

    def drive_holds(self, letter):
        """What the drive panel says drive `letter` holds; None while it does not show the drive."""
        return self.driver.execute_script(
            "const b = document.querySelector(`button[data-drive=\"${arguments[0]}\"]`);"
            "const h = b && b.closest('.drive').querySelector('.drive-holds');"
            "return h ? h.textContent : null;", letter)

    def wait_for_the_end(self, told="ended: the program ran to its end"):
        """The run over, the state saying how: `told` at its start."""
        wait_for("the end of the run", lambda: self.phase() == "ended")
        wait_for(f'the state to say "{told}"', lambda: (self.state_text() or "").startswith(told), 20)

    def transcript_text(self):
        return text_of(self.driver, "#transcript")

    def scrolled_to_the_top(self):
        """The page at its top, painted so: for a picture of the page."""
        self.driver.execute_script("window.scrollTo(0, 0)")
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "requestAnimationFrame(() => requestAnimationFrame(() => done()));")

    def window(self, what, shown, buttons):
        """The next window that the transcript shows coming up (its entry
        starts with `shown`), once the program waits for the user with it on
        the screen: an active caption and `buttons` push buttons, alike on two
        looks. What the canvas shows, with the window's entry as "entry"."""
        found = wait_for(what + " in the transcript",
                         lambda: (lambda t, at: (t, at) if at >= 0 else None)(*self._find(shown)))
        text, at = found
        end = text.find("\n[", at)
        self.mark = at + len(shown)
        seen = wait_for(what + " on the screen",
                        settled(self, lambda s: s["caption"] and len(s["buttons"]) == buttons))
        seen["entry"] = text[at:end if end >= 0 else len(text)]
        return seen

    def _find(self, shown):
        text = self.transcript_text()
        return text, text.find(shown, self.mark)

    def click_button(self, seen, index):
        """A click in the middle of a push button that screen() found."""
        b = seen["buttons"][index]
        self.click_screen((b["left"] + b["right"]) // 2, (b["top"] + b["bottom"]) // 2)


def settled(page, wanted):
    """A probe for a screen that `wanted` accepts and that two looks in a row
    find the same, while the run waits: on a loaded machine the program may
    still be painting."""
    last = None

    def probe():
        nonlocal last
        if page.phase() != "waiting":
            last = None
            return None
        seen = page.screen()
        if not wanted(seen):
            last = None
            return None
        if last and last["hash"] == seen["hash"]:
            return seen
        last = seen
        return None
    return probe


def demo(run, page_shot):
    with browsing(run) as driver:
        page = Page(driver, run)
        page.open()
        dialog = wait_for("the dialog on the canvas", lambda: (lambda s: s if s["caption"] and s["edit"] and len(s["buttons"]) == 2 else None)(page.screen()))
        wait_for("the state to say the run waits", lambda: page.phase() == "waiting")
        check("Lumivex Demo" in page.transcript(), "the transcript shows the dialog")

        # Into the name field, by mouse; then the keyboard.
        edit = dialog["edit"]
        page.click_screen((edit["left"] + edit["right"]) // 2, edit["top"] + 6)
        page.keys("Adx", Keys.BACKSPACE, "a", Keys.TAB)
        page.actions().key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        page.actions().key_down(Keys.ALT).send_keys("g").key_up(Keys.ALT).perform()
        wait_for("the name and the check on the transcript", lambda: "key alt+G" in page.transcript())
        check("key shift+Tab" in page.transcript() and "key Backspace" in page.transcript(),
              "Tab, Shift+Tab and Backspace reach the program:\n" + page.transcript())
        typed = wait_for("the typing on the canvas", settled(page, lambda s: s["hash"] != dialog["hash"]))

        # Floppies, from the drive panel. Its buttons stay the same elements
        # while disks come and go: a button found before an update is the
        # one clicked after it.
        wait_for("drive A: shown empty", lambda: page.drive_holds("A") == "no disk in it")
        insert_1, eject = page.drive_button("A", 1), page.drive_button("A", 0)
        page.click_panel("drive A:'s disk 2", lambda: page.drive_button("A", 2))
        wait_for("disk 2 in drive A:", lambda: page.drive_holds("A") == "holds DISK2")
        check(connected(driver, insert_1, eject), "the drive panel kept its buttons across the update")
        eject.click()
        wait_for("drive A: emptied", lambda: page.drive_holds("A") == "no disk in it")
        insert_1.click()
        wait_for("disk 1 in drive A:", lambda: page.drive_holds("A") == "holds DISK1")
        check(connected(driver, insert_1) and not insert_1.is_enabled() and insert_1.text == "In the drive",
              "the Insert button of disk 1, kept, now says the disk is in the drive")
        check(page.screen_has_keyboard(), "the keyboard is back on the screen")
        check("insert disk 2 into A:" in page.transcript(), "the transcript tells of the disks")
        if page_shot:
            page.scrolled_to_the_top()
            driver.save_screenshot(page_shot)

        # The page goes away and comes back: the run went on without it,
        # and shows the same screen.
        before = page.screen()["hash"]
        driver.get("about:blank")
        page.open()
        wait_for("the same screen again", lambda: page.screen()["hash"] == before)
        check(run.process.poll() is None, "closing the page left the run going")
        check(typed["hash"] == before, "nothing changed while the page was away")

        # OK, found on the canvas, by mouse.
        ok = dialog["buttons"][0]
        page.click_screen((ok["left"] + ok["right"]) // 2, (ok["top"] + ok["bottom"]) // 2)
        wait_for("the message box", lambda: "A very warm welcome, Ada!" in page.transcript())
        box = wait_for("the message box on the canvas",
                       lambda: (lambda s: s if s["caption"] and s["caption"] != dialog["caption"] else None)(page.screen()))
        check(len(box["buttons"]) == 1, "the message box has its OK button")
        page.keys(Keys.ENTER)
        page.wait_for_the_end()
        check("LastName=Ada" in page.transcript(), "the transcript shows the profile written")
    # With the page closed, lvsetup ends by itself.
    check(run.finish() == 0, "lvsetup run ended with status 0")
    ini = os.path.join(run.machine, "drive_c", "WINDOWS", "LVDEMO.INI")
    with open(ini, encoding="latin-1") as f:
        check("LastName=Ada" in f.read(), "LVDEMO.INI holds the name typed in the browser")


DISK_PROMPT = re.compile(r"Setup needs the disk labelled (Lumivex Disk \d)|Insert the (QFM Font Manager) disk")


def install(run, page_shot):
    name = "Grace Hopper"
    with browsing(run) as driver:
        page = Page(driver, run)
        page.open()
        licence = page.window("the licence", 'dialog shown: DAZEVUV.9 "Lumivex Licence Agreement"', 2)
        check(licence["edit"], "the licence's text box is on the canvas")
        page.click_button(licence, 0)  # I Agree
        page.click_button(page.window("the module choice", "dialog shown: DAZEVUV.1 ", 2), 0)
        page.window("the options", "dialog shown: DAZEVUV.3 ", 2)
        toggle_the_sample_documents(page)
        page.keys(Keys.ENTER)
        page.click_button(page.window("the notice", 'message box: "Setup is now ready', 1), 0)

        personal = page.window("the personal data", "dialog shown: DAZEVUV.5 ", 2)
        field = personal["edit"]
        page.click_screen((field["left"] + field["right"]) // 2, field["top"] + 6)
        page.keys(name)
        wait_for("the name on the canvas", lambda: page.screen()["hash"] != personal["hash"])
        page.click_button(personal, 0)

        # The disks, changed from the drive panel as each prompt asks,
        # up to the font manager's; between them, the copying as it goes.
        asked = []
        copying = Copying(page)
        while not asked or asked[-1] != "QFM Font Manager Disk":
            check(len(asked) < 10, "the disk prompts come to the font manager's: " + ", ".join(asked))
            prompt = page.window("a disk prompt", "dialog shown: DAZEVUV.2 ", 2)
            wanted = DISK_PROMPT.search(prompt["entry"])
            check(wanted, "the prompt names a disk:\n" + prompt["entry"])
            label = wanted.group(1) or wanted.group(2) + " Disk"
            asked.append(label)
            if page.drive_holds("A") != "holds " + label:
                # The page at the first prompt for another disk.
                if page_shot:
                    page.scrolled_to_the_top()
                    driver.save_screenshot(page_shot)
                    page_shot = None
                page.click_panel(label + "'s Insert button", lambda: page.insert_button("A", label))
                wait_for(label + " in drive A:", lambda: page.drive_holds("A") == "holds " + label)
            page.click_button(prompt, 0)
            copying.watch_until_the_next_window()
        check({"Lumivex Disk 2", "Lumivex Disk 3"} <= set(asked), "every disk was asked for: " + ", ".join(asked))
        copying.check_it_was_seen()

        outcome = page.window("the outcome", 'message box: "Setup has finished.', 1)
        page.click_button(outcome, 0)
        restart = page.window("the restart offer", 'message box: "The QFM font manager has been installed.', 2)
        page.click_button(restart, 0)  # OK: restart Windows now
        page.wait_for_the_end("installation completed")
        check("Windows restart" in page.transcript_text(), "Windows was restarted")
    check(run.finish() == 0, "lvsetup install ended with status 0:\n" + run.output())
    check("Installation completed" in run.output(), "the summary says the installation completed")
    drive_c = os.path.join(run.machine, "drive_c")
    for path in ("LUMIVEX/RUZIZEDU.EXE", "LUMIVEX/SAMPLES/PHOTO.LVD", "QFM/QFM.EXE", "QFMFONT/PFM/LVSANS.PFM"):
        check(os.path.getsize(os.path.join(drive_c, path)) > 0, f"C:\\{path} is installed")
    with open(os.path.join(drive_c, "LUMIVEX", "RUZIZEDU.EXE"), "rb") as viewer:
        check(name.encode() in viewer.read(), "the viewer carries the name typed in the browser")
    with open(os.path.join(drive_c, "WINDOWS", "SYSTEM.INI"), encoding="latin-1") as ini:
        check("C:\\QFM\\QFM.EXE" in ini.read(), "the font manager's driver loads at boot")


def toggle_the_sample_documents(page):
    """In the options dialog: "Sample documents", the second of the check
    boxes in the group box "Components", clicked on its box and then on its
    label (through the group box, both), goes off and on again."""
    def boxes_reading(states):
        def probe():
            boxes = page.check_boxes()
            return boxes if [b["checked"] for b in boxes] == states else None
        return probe
    boxes = wait_for("the options' three check boxes, checked", boxes_reading([True, True, True]))
    samples = boxes[1]
    middle = samples["top"] + samples["size"] // 2
    page.click_screen(samples["left"] + samples["size"] // 2, middle)
    wait_for("Sample documents unchecked on the canvas", boxes_reading([True, False, True]))
    check('on button 204 "&Sample documents"' in page.transcript()[page.mark:],
          "the click went through the group box to the check box:\n" + page.transcript()[page.mark:])
    page.click_screen(samples["left"] + samples["size"] + 30, middle)
    wait_for("Sample documents checked again", boxes_reading([True, True, True]))


class Copying:
    """The copying between two windows, as the page shows it while the
    session paces it for the person watching: the status window's bar at
    fills of its own, and the state saying the program works."""

    def __init__(self, page):
        self.page = page
        self.fills = set()
        self.working = False

    def watch_until_the_next_window(self):
        page = self.page

        def next_window():
            if page.phase() == "running" and page.state_text() == "working":
                self.working = True
            caption = page.screen()["caption"]
            fill = page.bar(caption) if caption else 0
            if fill > 0:
                self.fills.add(fill)
            text = page.transcript_text()
            return any(text.find(shown, page.mark) >= 0 for shown in ("dialog shown: ", "message box: "))
        wait_for("the window after the copying", next_window)

    def check_it_was_seen(self):
        check(len(self.fills) >= 3, f"the progress bar was seen moving: its fills {sorted(self.fills)}")
        check(self.working, 'the state said "working" while the program copied')


def licence(run):
    """The licence by mouse and keyboard: scrolled by Page Down, Ctrl+End
    and Ctrl+Home, by its bar's arrow, track and thumb; F5 goes to the
    machine, not to the browser; the dialog dragged by its caption; then
    Cancel, and the installation is cancelled."""
    with browsing(run) as driver:
        page = Page(driver, run)
        page.open()
        seen = page.window("the licence", 'dialog shown: DAZEVUV.9 "Lumivex Licence Agreement"', 2)
        check(seen["edit"], "the licence's text box is on the canvas")
        edit = seen["edit"]
        bar = page.scroll_bar(edit)
        check(bar["thumb"] and bar["thumb"]["top"] == bar["track"]["top"], f"the thumb starts at the top of its track: {bar}")
        track = bar["track"]

        def thumb(what, moved):
            """The thumb's top row, once `moved` accepts the thumb's rows."""
            def probe():
                rows = page.scroll_bar(edit)["thumb"]
                return rows["top"] if rows and moved(rows) else None
            return wait_for(what, probe)

        # The keyboard: into the text by a click, then the keys.
        page.click_screen((edit["left"] + bar["left"]) // 2, edit["top"] + 40)
        page.keys(Keys.PAGE_DOWN)
        thumb("the thumb moved by Page Down", lambda t: t["top"] > track["top"])
        check("input: key PageDown" in page.transcript(), "Page Down reached the program")
        page.actions().key_down(Keys.CONTROL).send_keys(Keys.END).key_up(Keys.CONTROL).perform()
        thumb("the thumb at the end by Ctrl+End", lambda t: t["bottom"] == track["bottom"])
        page.actions().key_down(Keys.CONTROL).send_keys(Keys.HOME).key_up(Keys.CONTROL).perform()
        top = thumb("the thumb at the top by Ctrl+Home", lambda t: t["top"] == track["top"])
        check("input: key ctrl+End" in page.transcript() and "input: key ctrl+Home" in page.transcript(),
              "Ctrl+End and Ctrl+Home reached the program")
        driver.execute_script("window.stillThisPage = true;")
        page.keys(Keys.F5)
        wait_for("F5 in the transcript", lambda: "input: key F5" in page.transcript())
        check(driver.execute_script("return window.stillThisPage === true;"), "F5 did not reload the page")

        # The mouse: the lower arrow steps, the track below the thumb pages,
        # and the thumb goes where it is dragged.
        middle = (bar["left"] + bar["right"]) // 2
        page.click_screen(middle, bar["bottom"] - bar["size"] // 2)
        by_arrow = thumb("the thumb moved by the arrow", lambda t: t["top"] > top)
        page.click_screen(middle, track["bottom"] - 4)
        by_track = thumb("the thumb moved by the track", lambda t: t["top"] > by_arrow)
        grip = (middle, by_track + bar["size"] // 2)
        rise = (by_track - track["top"]) // 2
        page.drag_screen(grip, (middle, grip[1] - rise))
        dragged = thumb("the thumb dragged up", lambda t: t["top"] < by_track)
        check(abs(dragged - (by_track - rise)) <= 3, f"the thumb went where it was dragged: {dragged}, not {by_track - rise}")
        check("scroll bar" in page.transcript()[page.mark:], "the transcript tells of the scroll bar's presses")

        # The dialog, dragged by its caption.
        seen = page.screen()
        caption, band = seen["caption"], seen["band"]
        check(band, "the licence's caption bar is on the canvas")
        start = (caption["left"] + 120, (band["top"] + band["bottom"]) // 2)
        page.drag_screen(start, (start[0] - 40, start[1] + 24))
        wait_for("the licence moved", lambda: (lambda c: c and c["left"] == caption["left"] - 40 and
                                               c["top"] == caption["top"] + 24)(page.screen()["caption"]))
        check('window moved: #32770 "Lumivex Licence Agreement"' in page.transcript(), "the transcript tells of the move")

        moved = wait_for("the moved licence, settled", settled(page, lambda s: s["caption"] and len(s["buttons"]) == 2))
        page.click_button(moved, 1)  # Cancel
        page.wait_for_the_end('installation cancelled: cancelled at "Lumivex Licence Agreement" [DAZEVUV.9-0]')
        check(text_of(driver, "#state.cancelled") is not None, "the state shows the cancel as such")
    check(run.finish() == 3, "lvsetup install ended with status 3, cancelled:\n" + run.output())
    check("Installation cancelled: cancelled at" in run.output(), "the summary says the installation was cancelled")


def fits(run, page_shot):
    """In a browser window of 1366x768, the page fits without scrolling: the
    screen at a whole zoom, and beside it the run's state and the drives.
    2x and 1x are there to choose, the screen's room scrolling, not the
    page. Then Alt+F4, from its button beside the screen, cancels."""
    def layout():
        return driver.execute_script("""
            const box = (e) => { const r = e.getBoundingClientRect(); return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width}; };
            const page = document.scrollingElement;
            return {width: innerWidth, height: innerHeight, scrollWidth: page.scrollWidth, scrollHeight: page.scrollHeight,
                    screen: box(document.getElementById('screen')), pixels: document.getElementById('screen').width,
                    state: box(document.getElementById('state')),
                    drives: box(document.getElementById('drives').closest('section'))};""")

    def inside(l, part):
        b = l[part]
        return b["left"] >= 0 and b["top"] >= 0 and b["right"] <= l["width"] and b["bottom"] <= l["height"]

    with browsing(run, (1366, 768)) as driver:
        page = Page(driver, run)
        page.open()
        page.window("the licence", 'dialog shown: DAZEVUV.9 "Lumivex Licence Agreement"', 2)
        wait_for("drive A:'s disks on the panel", lambda: page.drive_holds("A") == "holds Lumivex Disk 1")
        check(driver.execute_script("return document.getElementById('zoom').value;") == "fit", "the zoom fits by default")
        l = layout()
        check(l["scrollWidth"] <= l["width"] and l["scrollHeight"] <= l["height"], f"the page does not scroll: {l}")
        for part in ("screen", "state", "drives"):
            check(inside(l, part), f"the {part} is in the window: {l}")
        check(l["screen"]["right"] <= l["drives"]["left"], "the drives are beside the screen")
        zoom = l["screen"]["width"] / l["pixels"]
        check(zoom >= 1 and zoom == int(zoom), f"the screen is at a whole zoom: {zoom}")
        if page_shot:
            driver.save_screenshot(page_shot)

        for choice, width in (("2", 1280), ("1", 640)):
            Select(driver.find_element(By.ID, "zoom")).select_by_value(choice)
            l = wait_for(f"the screen at {choice}x", lambda: (lambda l: l if l["screen"]["width"] == width else None)(layout()))
            check(l["scrollHeight"] <= l["height"] and inside(l, "state") and inside(l, "drives"),
                  f"at {choice}x the page does not scroll either: {l}")
        Select(driver.find_element(By.ID, "zoom")).select_by_value("fit")

        driver.find_element(By.CSS_SELECTOR, '.send button[data-line="key F4 alt"]').click()
        page.wait_for_the_end("installation cancelled")
        check("input: key alt+F4" in page.transcript(), "the button sent Alt+F4")
    check(run.finish() == 3, "lvsetup install ended with status 3, cancelled:\n" + run.output())


def port(lvsetup, workdir):
    """A second lvsetup on the port the first serves on is refused at once,
    naming the address (exit status 2); the first goes on serving its page,
    every time."""
    first = demo_run(lvsetup, workdir)
    try:
        address = first.base.split("//")[1]
        second = Run(lvsetup, workdir, "run", [], ["LVDEMO"], serve=address, name="second")
        try:
            try:
                status = second.finish(20)
            except Failure:
                raise Failure("the second lvsetup was not refused: " + second.errors())
            check(status == 2, f"the second lvsetup ended with status 2, not {status}")
            told = second.errors()
            check(f"cannot listen on {address}" in told and "in use" in told, "it says why, naming the address: " + told)
        finally:
            second.close()
        for _ in range(20):
            check(first.status("/?token=" + first.token) == 200, "the first lvsetup serves its page")
        check(first.status("/input?token=" + first.token, b"key Escape") == 204, "and takes its input")
        check(first.finish() == 0, "the first lvsetup ended with status 0")
    finally:
        first.close()


def token(run):
    wrong = "0" * len(run.token)
    for path in ("/", "/?token=" + wrong, "/app.js", "/events", "/screen.png", "/events?token="):
        check(run.status(path) == 403, f"GET {path} without the token is refused")
    check(run.status("/input?token=" + wrong, b"key Escape") == 403, "input with a wrong token is refused")
    with browsing(run) as driver:
        driver.get(run.base + "/")
        check("Forbidden" in driver.page_source, "the browser is shown the refusal")
        check(not driver.find_elements(By.ID, "screen"), "and no screen")
    check(run.process.poll() is None, "the refused requests did not touch the run")
    check(run.status("/input?token=" + run.token, b"key Escape") == 204, "the right token is taken")
    check(run.finish() == 0, "lvsetup run ended with status 0")
    with open(run.transcript, encoding="latin-1") as f:
        text = f.read()
    check(text.count("input:") == 1, "only the input with the token reached the session")


def crowd(run):
    """Streams open up to the most the run serves; a page beyond them is
    refused, and says why rather than that it tries again."""
    address = urllib.parse.urlsplit(run.base)
    streams = []
    try:
        while True:
            check(len(streams) < 50, "the server refuses streams beyond some number")
            stream = http.client.HTTPConnection(address.hostname, address.port, timeout=10)
            stream.request("GET", "/events?token=" + run.token)
            reply = stream.getresponse()
            if reply.status != 200:
                check(reply.status == 503 and b"Too many pages" in reply.read(), "a stream too many is refused (503)")
                stream.close()
                break
            streams.append(stream)
        with browsing(run) as driver:
            driver.get(run.url)
            told = wait_for("the page to say why it is not connected",
                            lambda: (lambda t: t if t and "Too many pages" in t else None)(text_of(driver, "#link")), 20)
            check("trying again" not in told, "the page promises no retry: " + told)
    finally:
        for stream in streams:
            stream.close()
    check(run.status("/input?token=" + run.token, b"key Escape") == 204, "input is taken")
    check(run.finish() == 0, "lvsetup run ended with status 0")


def main():
    args = sys.argv[1:]
    page_shot = None
    if "--page-shot" in args[:-1]:
        at = args.index("--page-shot")
        page_shot = args[at + 1]
        del args[at:at + 2]
    with_media = ("install", "licence", "fits")
    cases = ("demo", "token", "crowd", "port") + with_media
    if len(args) < 3 or args[2] not in cases or len(args) != (4 if args[2] in with_media else 3):
        print(__doc__)
        return 2
    lvsetup, workdir, which = args[:3]
    if which == "port":
        fresh_workdir(workdir)
        try:
            port(lvsetup, workdir)
        except Failure as failure:
            print(f"FAILED: {failure}")
            return 1
        print("passed")
        return 0
    run = install_run(lvsetup, workdir, args[3]) if which in with_media else demo_run(lvsetup, workdir)
    try:
        if which == "demo":
            demo(run, page_shot)
        elif which == "install":
            install(run, page_shot)
        elif which == "licence":
            licence(run)
        elif which == "fits":
            fits(run, page_shot)
        elif which == "crowd":
            crowd(run)
        else:
            token(run)
    except Failure as failure:
        print(f"FAILED: {failure}")
        run.stderr.seek(0)
        print(run.stderr.read())
        return 1
    finally:
        run.close()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
