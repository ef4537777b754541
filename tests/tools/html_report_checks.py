"""The web page report's checks in the browser, for check_html_report.py:
the log, read independently of the program; the scripts that read a
page's sections, lines and filter state; each check, its faults gathered
in `faults`; and the hostile listings, whose names and descriptions hold
markup, quotes, event handlers, javascript: links, control bytes and
invalid UTF-8.
"""
import base64
import hashlib
import json
import re

from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.by import By

faults = []


def fault(page, text):
    faults.append("%s: %s" % (page, text))
    print("FAULT %s: %s" % (page, text))



# --- the log, read independently of the program -------------------------

HEADER = re.compile(r"^-+ (.+?) -+$")
BANNER = re.compile(r"^==== (.+) ====$")
GAME = re.compile(r"^(?:([<>]) )?(.*) \[name: (\S*)(?: - parent: (\S*))?\]$")
REBUILD = re.compile(r"^(.*) \[rebuild (\S*)\.zip\]$")


def read_log(path):
    """The log as [(part key or None, [(title, [item...])...])]; an item is
    ("game", sign, description, name, parent), ("rebuild", description,
    name) or ("line", text)."""
    with open(path, "rb") as f:
        lines = f.read().decode("utf-8", "replace").split("\n")
    parts = [(None, [])]
    for line in lines:
        m = BANNER.match(line)
        if m:
            parts.append((m.group(1), []))
            continue
        m = HEADER.match(line)
        if m and line.startswith("-") and len(line) == 79:
            parts[-1][1].append((m.group(1), []))
            continue
        if not line or not parts[-1][1]:
            continue
        items = parts[-1][1][-1][1]
        m = GAME.match(line)
        if m and not re.match(r"^[<>] (rom|disk) \(", line):
            items.append(("game", m.group(1) or "", m.group(2), m.group(3), m.group(4) or ""))
            continue
        m = REBUILD.match(line)
        if m:
            items.append(("rebuild", m.group(1), m.group(2)))
            continue
        items.append(("line", line))
    return parts


READ_PAGE = """
function itemsOf(s){var out=[];
 s.querySelectorAll('.l, code, .w, .x').forEach(function(e){
  if(e.classList.contains('x')){var h=e.querySelector('h3,h4');
   var t=e.textContent; if(h){out.push(['line',h.firstChild.textContent.trim()]);t=t.slice(h.textContent.length).replace(/^\\n/,'');}
   t.split('\\n').forEach(function(l){if(l)out.push(['line',l]);});return;}
  out.push([e.tagName==='CODE'||e.classList.contains('w')?'line':'l', e.textContent]);});
 return out;}
function sectionOf(s){var h=s.querySelector('summary h2, summary h3');
 return [h.firstChild.textContent.trim(), itemsOf(s)];}
var parts=[[null,[]]];
Array.from(document.body.children).forEach(function(s){
 if(s.matches('section.p'))parts.push([s.querySelector('h2').textContent,
   Array.from(s.querySelectorAll('section.s')).map(sectionOf)]);
 else if(s.matches('section.s'))parts[0][1].push(sectionOf(s));});
return parts;
"""

def shown(text):
    """The log's text as the page shows it: the log's bytes read as UTF-8,
    each byte that begins no character as U+FFFD (read_log), and each
    control character but tab and line feed as U+FFFD too."""
    return re.sub(r"[\x00-\x08\x0b-\x1f\x7f-\x9f]", "\ufffd", text)


PAGE_LINE = re.compile(r"^(?:([<>]) )?(.*) \[name: (.*?)(?: - parent: (.*))?\]$", re.S)
PAGE_REBUILD = re.compile(r"^(.*) \[rebuild (.*)\.zip\]$", re.S)


READ_FILTER = """
return Array.from(document.querySelectorAll('section.s')).map(function(s){
  return [s.hidden, s.querySelector('.c').textContent,
    Array.from(s.querySelectorAll('.g')).map(function(g){
      return [g.hidden, Array.from(g.querySelectorAll('.k')).map(function(k){return k.textContent;})];})];});"""


def compare_log(page, log_parts, page_parts, pack):
    # A pack's log starts with Listings (a table on the page) and the moved
    # games; a single pair's log has no part before its sections.
    if pack:
        log_parts = [(k, [s for s in secs if s[0] != "Listings"]) for k, secs in log_parts]
    if [p[0] for p in log_parts] != [p[0] for p in page_parts]:
        fault(page, "parts differ: log %s, page %s" % ([p[0] for p in log_parts][:5],
                                                       [p[0] for p in page_parts][:5]))
        return
    games = 0
    for (key, log_secs), (_, page_secs) in zip(log_parts, page_parts):
        if [s[0] for s in log_secs] != [s[0] for s in page_secs]:
            fault(page, "%s: sections differ: log %s, page %s" % (key, [s[0] for s in log_secs],
                                                                 [s[0] for s in page_secs]))
            continue
        for (title, log_items), (_, page_items) in zip(log_secs, page_secs):
            if title == "Moved between listings":
                page_items = [("line", t) for _, t in page_items]
            if len(log_items) != len(page_items):
                fault(page, "%s/%s: %d lines in the log, %d on the page" % (key, title, len(log_items),
                                                                         len(page_items)))
                continue
            for want, (kind, text) in zip(log_items, page_items):
                if want[0] == "line":
                    got_ok = kind == "line" and text == shown(want[1])
                elif want[0] == "game":
                    games += 1
                    m = PAGE_LINE.match(text)
                    got_ok = bool(m) and (m.group(1) or "") == want[1] and m.group(3) == shown(want[3]) \
                        and (m.group(4) or "") == shown(want[4]) and m.group(2).startswith(shown(want[2]))
                else:
                    games += 1
                    m = PAGE_REBUILD.match(text)
                    got_ok = bool(m) and m.group(2) == shown(want[2]) and m.group(1).startswith(shown(want[1]))
                if not got_ok:
                    fault(page, "%s/%s: log line %r, page line %r" % (key, title, want, text))
                    break
    return games


def check_policy(page, driver):
    got = driver.execute_script("""
      var m=document.querySelector('meta[http-equiv="Content-Security-Policy"]');
      return {csp:m?m.content:'', scripts:Array.from(document.scripts).map(function(s){return s.textContent;}),
        styles:Array.from(document.querySelectorAll('style')).map(function(s){return s.textContent;}),
        styled:document.querySelectorAll('[style]').length,
        links:Array.from(document.querySelectorAll('[href],[src],[action],[formaction],[srcset],[data]')).map(function(e){return e.getAttribute('href')||e.getAttribute('src')||'?';}),
        handlers:Array.from(document.querySelectorAll('*')).filter(function(e){return Array.from(e.attributes).some(function(a){return /^on/i.test(a.name);});}).length,
        tags:Array.from(new Set(Array.from(document.querySelectorAll('*')).map(function(e){return e.tagName.toLowerCase();})))};""")
    if len(got["scripts"]) != 1 or len(got["styles"]) != 1:
        fault(page, "%d scripts and %d styles, not one of each" % (len(got["scripts"]), len(got["styles"])))
        return
    digest = lambda t: base64.b64encode(hashlib.sha256(t.encode("utf-8")).digest()).decode()
    want = ("default-src 'none'; script-src 'sha256-%s'; style-src 'sha256-%s'; base-uri 'none'; "
            "form-action 'none'") % (digest(got["scripts"][0]), digest(got["styles"][0]))
    if got["csp"] != want:
        fault(page, "policy %r, not %r" % (got["csp"], want))
    if got["styled"] or got["handlers"]:
        fault(page, "%d style attributes, %d handler attributes" % (got["styled"], got["handlers"]))
    bad = [l for l in got["links"] if not re.match(r"^#p[0-9]+$", l) and l != "http://www.w3.org/2000/svg"]
    if bad:
        fault(page, "links out of the page: %s" % bad[:5])
    allowed = {"html", "head", "meta", "title", "style", "body", "h1", "h2", "h3", "h4", "div", "label",
               "input", "table", "thead", "tbody", "tr", "th", "td", "p", "svg", "text", "rect", "section",
               "details", "summary", "span", "b", "code", "a", "script", "button"}
    extra = sorted(set(got["tags"]) - allowed)
    if extra:
        fault(page, "elements the program does not write: %s" % extra)


def check_quiet(page, driver, url):
    for entry in driver.get_log("browser"):
        fault(page, "console: %s %s" % (entry.get("level"), entry.get("message", "")[:200]))
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message.get("method") == "Network.requestWillBeSent":
            requested = message["params"]["request"]["url"]
            if requested != url:
                fault(page, "request for %s" % requested[:200])
    try:
        text = driver.switch_to.alert.text
        fault(page, "an alert: %r" % text)
    except NoAlertPresentException:
        pass


def filter_to(driver, text):
    """Types text into the filter (as an input event) and returns the time
    the script took and the time to the frame after it, in ms."""
    return driver.execute_async_script("""
      var done=arguments[arguments.length-1], box=document.getElementById('filter');
      var t=performance.now(); box.value=arguments[0]; box.dispatchEvent(new Event('input'));
      requestAnimationFrame(function(){setTimeout(function(){
        done([+document.body.dataset.filterMs, performance.now()-t]);},0);});""", text)


def check_filter(page, driver, queries):
    driver.set_script_timeout(60)
    if driver.execute_script("return document.querySelector('.f').hidden;"):
        fault(page, "the filter box is not shown")
        return
    before = driver.execute_script(READ_FILTER)
    for q in queries:
        filter_to(driver, q)
        after = driver.execute_script(READ_FILTER)
        for (s_hidden, count, gs), (_, _, all_gs) in zip(after, before):
            keys = [k for _, k in all_gs]
            want = [any(q.lower() in t.lower() for t in k) for k in keys]
            shown = [not h for h, _ in gs]
            n = sum(want)
            if shown != want:
                fault(page, "filter %r: %d games shown, %d match" % (q, sum(shown), n))
                return
            unit = count.split()[-1].rstrip(")")
            if count != "({:,} of {:,} {})".format(n, len(keys), unit) or s_hidden != (n == 0):
                fault(page, "filter %r: count %r for %d matches of %d" % (q, count, n, len(keys)))
                return
    filter_to(driver, "")
    if driver.execute_script(READ_FILTER) != before:
        fault(page, "an empty filter does not bring the page back")


def check_sorting(page, driver):
    heads = driver.find_elements(By.CSS_SELECTOR, "table.sort thead th")
    if not heads:
        fault(page, "no sortable table")
        return
    for col, head in enumerate(heads):
        numeric = "num" in (head.get_attribute("class") or "")
        for direction in (1, -1):
            head.find_element(By.TAG_NAME, "button").click()
            values = driver.execute_script(
                "return Array.from(document.querySelectorAll('table.sort tbody tr')).map("
                "function(r){return r.cells[arguments[0]].textContent;});".replace("arguments[0]", str(col)))
            keyed = [float(v.replace(",", "")) if v else 0.0 for v in values] if numeric else \
                [v.encode("utf-16-be") for v in values]
            if keyed != sorted(keyed, reverse=direction < 0):
                fault(page, "column %d is not sorted %s" % (col, "up" if direction > 0 else "down"))


HOSTILE_DAT_OLD = (b'game (\n\tname "pwn<script>alert(1)</script>"\n'
                   b'\tdescription "Evil \x01\x1b\x7f \xff\xfe\xc3( </style><script>alert(2)</script>'
                   b' <img src=x onerror=alert(3)>"\n'
                   b'\trom ( name "<svg/onload=alert(4)>.bin" size 1 crc 12345678 )\n)\n'
                   b'game (\n\tname plain\n\tdescription "javascript:alert(5)"\n'
                   b'\trom ( name "<svg/onload=alert(4)>.bin" size 2 crc 23456789 )\n)\n')
HOSTILE_DAT_NEW = (b'game (\n\tname "pwn2</title><script>alert(6)</script>"\n'
                   b'\tdescription "Evil \x02 <a href=javascript:alert(7)>x</a> </textarea>"\n'
                   b'\trom ( name "<svg/onload=alert(4)>.bin" size 1 crc 12345679 )\n)\n'
                   b'game (\n\tname plain\n\tdescription "javascript:alert(5)"\n'
                   b'\trom ( name "<svg/onload=alert(4)>.bin" size 2 crc 3456789a )\n)\n')
HOSTILE_XML_OLD = ('<?xml version="1.0"?>\n<mame>\n'
                   '<machine name="q&quot;onmouseover=&quot;alert(8)"><description>&quot; onmouseover=&quot;'
                   'alert(9)&quot; x=&apos;&apos; &lt;!-- &lt;/style&gt;</description>\n'
                   '<rom name="a&quot;b" size="1" crc="11111111"/></machine>\n'
                   '<machine name="c2" cloneof="q&quot;onmouseover=&quot;alert(8)">'
                   '<description>javascript:alert(10)</description>'
                   '<rom name="c.bin" size="1" crc="22222222"/></machine>\n</mame>\n')
HOSTILE_XML_NEW = HOSTILE_XML_OLD.replace('22222222', '33333333').replace('11111111', '44444444')
