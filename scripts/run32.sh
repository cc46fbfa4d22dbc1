#!/usr/bin/env bash
# Runs a 32-bit program under qemu-i386: some kernels are built without 32-bit support, and the
# emulator runs the program the same way everywhere. Death tests use the "fast" style (fork, no
# re-exec), which works under the emulator.
exec qemu-i386 "$@"
