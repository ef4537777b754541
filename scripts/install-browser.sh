#!/usr/bin/env bash
# Installs, from Debian's packages when missing, the browser the web page
# report's tests drive: headless Chromium, its WebDriver and Selenium for
# Debian's own /usr/bin/python3. A machine where they cannot be had still
# runs the suite; the browser tests then say they are skipped.
set -euo pipefail
need=()
command -v chromium >/dev/null || need+=(chromium)
command -v chromedriver >/dev/null || need+=(chromium-driver)
/usr/bin/python3 -c 'import selenium' 2>/dev/null || need+=(python3-selenium)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${need[@]}"
fi
