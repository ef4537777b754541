// The web page's frame: its head (the Content-Security-Policy, the title,
// the one inline style), the filter box and, at the end of the body, the
// one inline script.
//
// The style and the script are fixed texts of the program; the policy
// names each by the SHA-256 of its exact text (sha256.h), computed here,
// and allows nothing else: no other script or style, no attribute
// handler, no image, font, frame, connection, form or base URL, so a page
// whose text were ever taken for markup still could not run or load it.
// The page is whole without the script: every section is there, open
// when it holds at most kOpenGames games; the script only adds the
// filter (hidden until it runs) and the sorting of tables.
//
// The script finds its parts by class: a section (section.s) with its
// count (.c, data-n the count, data-u its unit, data-u1 the unit of one) and its games (.g), each
// game's set names and descriptions (.k); a table to sort (table.sort;
// th.num for a column of numbers). Typing in the filter keeps the games
// whose .k texts hold the typed text (any case), hides a section left
// without one, writes "(M of N games)" in each count (commas between
// thousands, as the program writes them), opens a section of
// at most 200 matches (kOpenGames) and closes the others; an empty filter
// brings the page back as it was written. Each filter's time (from the
// input to the end of its work, in the browser's own clock) is left in
// document.body.dataset.filterMs, for the benchmark.
#include <string>

#include "report/html_report.h"
#include "report/sha256.h"

namespace {

constexpr const char kStyle[] =
    "body{font:15px/1.4 system-ui,sans-serif;margin:1em 2em;color:#111;background:#fff}"
    "h1{font-size:1.5em;margin:.2em 0}h2,h3{display:inline;font-size:1.1em;margin:0}"
    "table{border-collapse:collapse;margin:.5em 0}td,th{border:1px solid #bbb;padding:.15em .5em;"
    "text-align:left;vertical-align:top}td.r,th.num{text-align:right}"
    "th button{font:inherit;font-weight:bold;border:0;background:none;padding:0;cursor:pointer}"
    "th[aria-sort=ascending] button::after{content:\" \\25B2\"}"
    "th[aria-sort=descending] button::after{content:\" \\25BC\"}"
    "section.s,section.p{margin:.6em 0}section.p{border-top:3px solid #333;padding-top:.3em}"
    "summary{cursor:pointer;padding:.2em 0}.c{font-weight:normal;color:#444}"
    ".g{margin:.35em 0 .35em 1em}.two>.l{display:inline-block;vertical-align:top;width:48%;"
    "margin-right:1%}.l b{font-weight:600}"
    "code{display:block;font:13px/1.35 monospace;white-space:pre-wrap;margin-left:1em}"
    ".o{color:#a00}.n{color:#060}.w{color:#444;margin-left:1em}.x{font:13px/1.35 monospace;"
    "white-space:pre-wrap;margin-left:1em}"
    "#filter{font:inherit;width:24em;padding:.2em}.f{margin:.6em 0}"
    "svg text{font:12px sans-serif;fill:#111}svg rect{fill:#4a78b5}"
    "@media print{.f{display:none}}";

constexpr const char kScript[] =
    "(function(){\"use strict\";"
    "var box=document.getElementById(\"filter\"),secs=[];"
    "document.querySelectorAll(\"section.s\").forEach(function(s){"
    "var c=s.querySelector(\".c\"),d=s.querySelector(\"details\"),gs=[];"
    "s.querySelectorAll(\".g\").forEach(function(g){var k=\"\";"
    "g.querySelectorAll(\".k\").forEach(function(e){k+=e.textContent.toLowerCase()+\"\\n\";});"
    "gs.push({e:g,k:k});});"
    "secs.push({e:s,c:c,d:d,gs:gs,n:c?+c.dataset.n:0,u:c?c.dataset.u:\"\",u1:c?c.dataset.u1:\"\",o:d?d.open:false});});"
    "function run(){var t=performance.now(),q=box.value.trim().toLowerCase();"
    "secs.forEach(function(s){if(!s.gs.length){s.e.hidden=q!==\"\";return;}var m=0;"
    "for(var i=0;i<s.gs.length;i++){var g=s.gs[i],on=!q||g.k.indexOf(q)>=0;"
    "if(g.e.hidden===on)g.e.hidden=!on;if(on)m++;}"
    "var n=s.n.toLocaleString(\"en-US\")+\" \"+(s.n===1?s.u1:s.u);"
    "if(s.c)s.c.textContent=q?\"(\"+m.toLocaleString(\"en-US\")+\" of \"+n+\")\":\"(\"+n+\")\";"
    "s.e.hidden=q!==\"\"&&m===0;if(s.d)s.d.open=q?m>0&&m<=200:s.o;});"
    "document.body.dataset.filterMs=(performance.now()-t).toFixed(1);}"
    "if(box){box.addEventListener(\"input\",run);box.parentNode.parentNode.hidden=false;}"
    "document.querySelectorAll(\"table.sort\").forEach(function(t){"
    "var hs=t.tHead.rows[0].cells;Array.prototype.forEach.call(hs,function(h,col){"
    "var b=document.createElement(\"button\");b.type=\"button\";b.textContent=h.textContent;"
    "h.textContent=\"\";h.appendChild(b);var num=h.classList.contains(\"num\");"
    "b.addEventListener(\"click\",function(){"
    "var dir=h.getAttribute(\"aria-sort\")===\"ascending\"?-1:1;"
    "Array.prototype.forEach.call(hs,function(x){x.removeAttribute(\"aria-sort\");});"
    "h.setAttribute(\"aria-sort\",dir>0?\"ascending\":\"descending\");"
    "var body=t.tBodies[0],rows=Array.prototype.slice.call(body.rows);"
    "rows.sort(function(a,z){var x=a.cells[col].textContent,y=z.cells[col].textContent;"
    "if(num)return(+x.replace(/,/g,\"\")-+y.replace(/,/g,\"\"))*dir;"
    "return(x<y?-1:x>y?1:0)*dir;});"
    "rows.forEach(function(r){body.appendChild(r);});});});});"
    "})();";

}  // namespace

void beginHtmlPage(HtmlWriter& w, std::string_view title) {
  markHtml(w,
           "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'sha256-");
  markHtml(w, sha256Base64(kScript));
  markHtml(w, "'; style-src 'sha256-");
  markHtml(w, sha256Base64(kStyle));
  markHtml(w,
           "'; base-uri 'none'; form-action 'none'\">\n"
           "<meta name=\"referrer\" content=\"no-referrer\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
  writeHtmlText(w, title);
  markHtml(w, "</title>\n<style>");
  markHtml(w, kStyle);
  markHtml(w, "</style>\n</head>\n<body>\n<h1>");
  writeHtmlText(w, title);
  markHtml(w, "</h1>\n");
}

void writeHtmlFilterBox(HtmlWriter& w) {
  markHtml(w,
           "<div class=\"f\" hidden><label>Show only the games whose set name or description "
           "holds: <input id=\"filter\" type=\"search\" autocomplete=\"off\"></label></div>\n");
}

void endHtmlPage(HtmlWriter& w) {
  markHtml(w, "<script>");
  markHtml(w, kScript);
  markHtml(w, "</script>\n</body>\n</html>\n");
  finishHtml(w);
}
