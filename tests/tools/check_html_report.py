"""Checks the web page report (--html) in a real browser: headless Chromium
driven by Selenium, both Debian's, run by Debian's /usr/bin/python3.

Usage: check_html_report.py ROMDELTA WORK_DIR (--fixtures SOURCE_DIR | --mame DATA_DIR) [--bench]

The program writes each page with its log (and, for the filter's
expectations, nothing else); one browser is started for all the pages of a
run. For every page:
  - the log's sections are on the page in the same order, each with the
    log's game lines (sign, set name, parent; the page's description begins
    with the log's, which the log cuts) and every other line (ROM, disk,
    Changes lines, rebuild lines, CHD paths) as the log has it; a pack's
    parts, under their keys, in the log's order;
  - the Content-Security-Policy allows the page's one inline script and its
    one inline style by their SHA-256, computed here from their text, and
    nothing else; no console message, no request but the page itself;
  - the filter box shows exactly the games whose set names or descriptions
    hold the typed text (any case), every section's count saying how many;
  - the pack table sorts by each of its columns, up and down;
  - with -c, the page says the console's line of what the collection holds;
  - with its script kept from running, every line of the examples' pages
    is shown and the filter box is not.
The hostile listings' pages (names and descriptions holding markup, quotes,
event handlers, javascript: links, control bytes and invalid UTF-8) must
show them as text and run nothing of theirs: no alert, no change of title,
no element, attribute or request that the program did not write.

With --bench, the time the page takes to load and the filter's own time on
each page (document.body.dataset.
filterMs, the script's measure from the input to the end of its work, and
the time to the next frame after it) is printed, never asserted.

Exit status: 0 when every check passes, 1 otherwise (each fault printed),
77 when no browser can be had here (the reason printed).
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

SKIP = 77


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
except ImportError:
    skip("no python3-selenium for " + sys.executable + " (scripts/install-browser.sh installs it)")

from html_report_checks import (HOSTILE_DAT_NEW, HOSTILE_DAT_OLD, HOSTILE_XML_NEW,  # noqa: E402
                                HOSTILE_XML_OLD, READ_PAGE, check_filter, check_policy, check_quiet,
                                check_sorting, compare_log, fault, faults, filter_to, read_log)

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"

def start_browser():
    for path in (CHROMIUM, DRIVER):
        if not os.path.exists(path):
            skip("no %s (scripts/install-browser.sh installs chromium and chromium-driver)" % path)
    options = Options()
    options.binary_location = CHROMIUM
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--no-first-run", "--disable-extensions", "--window-size=1280,900"):
        options.add_argument(arg)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    try:
        return webdriver.Chrome(service=Service(DRIVER), options=options)
    except WebDriverException as e:
        skip("the browser does not start here: " + str(e).splitlines()[0])


def run(romdelta, args, cwd):
    r = subprocess.run([romdelta] + args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return r.returncode, r.stdout.decode("utf-8", "replace")


def open_page(driver, path):
    url = "file://" + os.path.abspath(path)
    driver.get_log("browser")
    driver.get_log("performance")
    driver.get(url)
    return url


def check_without_script(driver, name, html):
    """The page with its script kept from running: every line shown (each
    section of these small pages is open), the filter box hidden."""
    driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
    try:
        open_page(driver, html)
        lines = driver.find_elements(By.CSS_SELECTOR, ".l, code")
        hidden = [e for e in lines if not e.is_displayed()]
        if not lines or hidden:
            fault(name, "without the script, %d of %d lines not shown" % (len(hidden), len(lines)))
        if driver.find_element(By.CSS_SELECTOR, ".f").is_displayed():
            fault(name, "without the script, the filter box is shown")
    finally:
        driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})


def check_page(driver, name, html, log, pack=False, queries=(), bench=False):
    url = open_page(driver, html)
    check_policy(name, driver)
    games = compare_log(name, read_log(log), driver.execute_script(READ_PAGE), pack)
    if pack:
        check_sorting(name, driver)
    if queries:
        check_filter(name, driver, queries)
    if bench:
        loaded = driver.execute_script(
            "var t=performance.getEntriesByType('navigation')[0];return [t.domContentLoadedEventEnd,t.loadEventEnd];")
        print("%s: the page's script ran by %.0f ms, the page loaded by %.0f ms" % (name, loaded[0], loaded[1]))
        for q in queries:
            own, frame = filter_to(driver, q)
            print("%s: filter %r: %.1f ms in the script, %.1f ms to the next frame" % (name, q, own, frame))
        filter_to(driver, "")
    check_quiet(name, driver, url)
    print("%s: %s game lines checked" % (name, games))


# --- the pages ----------------------------------------------------------

def hostile_checks(driver, romdelta, work):
    for name, old, new, fmt in (("hostile listinfo", HOSTILE_DAT_OLD, HOSTILE_DAT_NEW, "dat"),
                                ("hostile XML", HOSTILE_XML_OLD.encode(), HOSTILE_XML_NEW.encode(), "xml")):
        folder = os.path.join(work, name.replace(" ", "-"))
        os.makedirs(folder, exist_ok=True)
        for side, data in (("old", old), ("new", new)):
            with open(os.path.join(folder, side + "." + fmt), "wb") as f:
                f.write(data)
        status, out = run(romdelta, ["-v", "--html", "page.html", "old." + fmt, "new." + fmt], folder)
        if status != 0:
            fault(name, "status %d: %s" % (status, out))
            continue
        url = open_page(driver, os.path.join(folder, "page.html"))
        title = driver.title
        if title != "Romdelta report: old.%s \u2192 new.%s" % (fmt, fmt):
            fault(name, "title %r" % title)
        check_policy(name, driver)
        # Hover over every line and type into the filter: nothing may run.
        for line in driver.find_elements(By.CSS_SELECTOR, ".l, code"):
            ActionChains(driver).move_to_element(line).perform()
        filter_to(driver, "<script>")
        filter_to(driver, "")
        text = driver.execute_script("return document.body.innerText;")
        for expected in (["pwn<script>alert(1)</script>", "</style><script>alert(2)</script>", "\ufffd",
                       "javascript:alert(5)", "<svg/onload=alert(4)>.bin"] if fmt == "dat"
                      else ['q"onmouseover="alert(8)', "<!-- </style>", "javascript:alert(10)"]):
            if expected not in text:
                fault(name, "%r is not shown as text" % expected)
        if fmt == "dat" and ("\x01" in text or "\x1b" in text or "\x7f" in text):
            fault(name, "a control character is shown as it is")
        if driver.title != title:
            fault(name, "the title changed to %r" % driver.title)
        check_quiet(name, driver, url)
        compare_log(name, read_log(os.path.join(folder, "romdelta.log")), driver.execute_script(READ_PAGE), False)


def fixture_checks(driver, romdelta, source, work):
    examples = os.path.join(source, "examples")
    collection = os.path.join(work, "collection")
    os.makedirs(collection, exist_ok=True)
    for held in ("blastx.zip", "rocket.7z"):
        open(os.path.join(collection, held), "wb").close()
    for options, name in ((["-v"], "verbose"), ([], "summary"), (["-n"], "non-merged"), (["-m"], "merged"),
                          (["-f"], "full non-merged"), (["-n", "--separate-bios"], "BIOS apart"),
                          (["-v", "-d"], "verbose with disks"), (["-v", "-c", collection], "collection")):
        folder = os.path.join(work, name.replace(" ", "-"))
        os.makedirs(folder, exist_ok=True)
        for old, new in (("old.dat", "new.dat"), ("old.xml", "new.xml")):
            status, out = run(romdelta, options + ["--html", "page.html", os.path.join(examples, old),
                                                   os.path.join(examples, new)], folder)
            if status != 0:
                fault(name, "status %d: %s" % (status, out))
                continue
            check_page(driver, "%s %s" % (name, old), os.path.join(folder, "page.html"),
                       os.path.join(folder, "romdelta.log"), queries=("rocket", "BLAST", "j", "zzz", "name"))
            shown = driver.execute_script("return document.body.innerText;")
            said = [l for l in out.splitlines() if l.startswith("Collection: ")]
            if ("-c" in options) != bool(said) or (said and said[0] not in shown.splitlines()):
                fault(name, "the page does not say the console's collection line %r" % said)
            if (options == ["-f"]) != ("Full non-merged set changes (just rebuild the ZIPs)" in shown):
                fault(name, "the full non-merged title is shown in the wrong mode")
            if options == ["-v", "-d"] and old == "old.dat":
                check_without_script(driver, name + " without script", os.path.join(folder, "page.html"))
    # A pack: a listing changed, one removed, one added, one renamed in
    # the pair's folder, and games moved between two listings.
    folder = os.path.join(work, "pack")
    for side in ("old", "new"):
        os.makedirs(os.path.join(folder, side), exist_ok=True)
    with open(os.path.join(examples, "old.dat"), "rb") as f:
        old = f.read()
    with open(os.path.join(examples, "new.dat"), "rb") as f:
        new = f.read()
    files = {"old/arcade.dat": old, "new/arcade.dat": new, "old/second.dat": new, "new/second.dat": old,
             "old/gone.dat": old, "new/fresh.dat": new}
    for path, data in files.items():
        with open(os.path.join(folder, path), "wb") as f:
            f.write(data)
    status, out = run(romdelta, ["-v", "--html", "page.html", "old", "new"], folder)
    if status != 0:
        fault("pack", "status %d: %s" % (status, out))
        return
    check_page(driver, "pack", os.path.join(folder, "page.html"), os.path.join(folder, "romdelta.log"),
               pack=True, queries=("rocket", "zapper", "qqq"))
    check_without_script(driver, "pack without script", os.path.join(folder, "page.html"))


def mame_checks(driver, romdelta, data, work, bench):
    old, new = os.path.join(data, "mame-0.228.xml.xz"), os.path.join(data, "mame-0.251.xml.xz")
    if not os.path.exists(old) or not os.path.exists(new):
        skip("no MAME listings in " + data)
    os.makedirs(work, exist_ok=True)
    status, out = run(romdelta, ["-v", "--html", "mame.html", "-o", "mame.log", old, new], work)
    if status != 0:
        fault("MAME", "status %d: %s" % (status, out))
        return
    queries = ("pacman", "street fighter", "neo", "a")
    check_page(driver, "MAME -v", os.path.join(work, "mame.html"), os.path.join(work, "mame.log"),
               queries=queries, bench=bench)
    page, log = os.path.getsize(os.path.join(work, "mame.html")), os.path.getsize(os.path.join(work, "mame.log"))
    print("MAME -v: page %d bytes, log %d bytes (%.2f times)" % (page, log, page / log))
    if page > 2.5 * log:
        fault("MAME -v", "the page is %.2f times the log" % (page / log))
    hashes = (os.path.join(data, "hash-0.228.tar.xz"), os.path.join(data, "hash-0.251.tar.xz"))
    status, out = run(romdelta, ["-v", "--html", "pack.html", "-o", "pack.log", hashes[0], hashes[1]], work)
    if status != 0:
        fault("software lists", "status %d: %s" % (status, out))
        return
    check_page(driver, "software lists -v", os.path.join(work, "pack.html"), os.path.join(work, "pack.log"),
               pack=True, queries=("mario", "zelda"), bench=bench)


def main():
    args = sys.argv[1:]
    if len(args) < 4:
        print(__doc__)
        return 2
    romdelta, work, mode, where = args[:4]
    bench = "--bench" in args[4:]
    os.makedirs(work, exist_ok=True)
    started = time.time()
    driver = start_browser()
    try:
        if mode == "--fixtures":
            fixture_checks(driver, romdelta, where, work)
            hostile_checks(driver, romdelta, work)
        else:
            mame_checks(driver, romdelta, where, work, bench)
    finally:
        driver.quit()
    print("%d faults, %.1f s" % (len(faults), time.time() - started))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
