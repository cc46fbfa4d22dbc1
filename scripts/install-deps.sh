#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, when it is missing.
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in cmake ninja-build g++ g++-multilib ccache clang-format libgtest-dev libgmock-dev googletest \
         libbenchmark-dev libdime-dev python3 python3-ezdxf qemu-user clang-14 libclang-rt-14-dev \
         libreadline-dev; do
  have "$p" || need+=("$p")
done
# A locale with a decimal comma, so tests can show numbers are formatted independently of it.
need_locale=0
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || need_locale=1
have locales || need+=(locales)
if [ ${#need[@]} -eq 0 ] && [ $need_locale -eq 0 ]; then exit 0; fi
if [ "$(id -u)" -ne 0 ]; then
  if [ ${#need[@]} -eq 0 ]; then
    echo "note: no de_DE.UTF-8 locale; the locale-independence test will be skipped" >&2
    exit 0
  fi
  echo "missing packages: ${need[*]} (run as root, or install them with apt-get)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
if [ $need_locale -eq 1 ]; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "could not generate de_DE.UTF-8" >&2
fi
