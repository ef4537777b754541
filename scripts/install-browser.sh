#!/usr/bin/env bash
# Installs, from Debian's packages when missing, the browser the web page
# report's tests drive (tests/tools/check_html_report.py): headless
# Chromium, its WebDriver and Selenium for Debian's own /usr/bin/python3,
# without the packages they only recommend (fonts, desktop services), which
# headless pages do not need. scripts/install-deps.sh runs it; with
# ROMDELTA_APT_UPDATED=1 (it has just updated the package lists) the lists
# are not updated again. Where the browser cannot be had, the suite still
# runs and the browser tests say they are skipped.
set -euo pipefail
need=()
command -v chromium >/dev/null || need+=(chromium)
command -v chromedriver >/dev/null || need+=(chromium-driver)
/usr/bin/python3 -c 'import selenium' 2>/dev/null || need+=(python3-selenium)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  [ -n "${ROMDELTA_APT_UPDATED:-}" ] || apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${need[@]}"
fi
