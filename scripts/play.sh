#!/usr/bin/env bash
# Installs the dependencies, builds Velbora and starts the game. Arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
exec "$root/build/velbora" "$@"
