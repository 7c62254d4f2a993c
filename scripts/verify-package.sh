#!/usr/bin/env bash
# Installs the Debian package on a fresh minimal Debian 12 root and checks that Praxelio starts there
# under a virtual X server. As root; needs network and debootstrap.
#   scripts/verify-package.sh [ROOT]   (default /srv/praxelio-verify; the folder must not exist yet)
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
arbre="${1:-/srv/praxelio-verify}"
paquet="$(ls -1 "$racine"/build-package/praxelio_*.deb | tail -n 1)"

if [ -e "$arbre" ]; then
  echo "$arbre exists already: give a new folder" >&2
  exit 2
fi
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap
debootstrap --variant=minbase bookworm "$arbre" http://deb.debian.org/debian

demonter() {
  for m in dev sys proc; do umount -R "$arbre/$m" 2>/dev/null || umount -lR "$arbre/$m" 2>/dev/null || true; done
}
trap demonter EXIT
mount -t proc proc "$arbre/proc"
mount -t sysfs sys "$arbre/sys"
mount --rbind /dev "$arbre/dev"
mount --make-rslave "$arbre/dev"
cp /etc/resolv.conf "$arbre/etc/resolv.conf"
cp "$paquet" "$arbre/tmp/"

# Recommends left out: the package's own Depends must be enough.
chroot "$arbre" env DEBIAN_FRONTEND=noninteractive bash -c \
  "apt-get update -q && apt-get install -y -q --no-install-recommends /tmp/$(basename "$paquet") xvfb xauth"

cat > "$arbre/tmp/demarrer.sh" <<'FIN'
#!/bin/bash
# Still running after 15 s, with the SVG image plugin loaded and the database file created.
QT_DEBUG_PLUGINS=1 praxelio > /tmp/praxelio.log 2>&1 &
pid=$!
sleep 15
if ! kill -0 $pid 2>/dev/null; then
  wait $pid; echo "praxelio stopped (status $?)"; cat /tmp/praxelio.log; exit 1
fi
kill $pid; wait $pid 2>/dev/null
grep -q 'imageformats/libqsvg.so" loaded library' /tmp/praxelio.log || { echo "SVG plugin not loaded"; exit 1; }
[ -f "$HOME/Documents/suivi_patients.sqlite" ] || { echo "no database file"; exit 1; }
echo "praxelio starts"
FIN
chmod +x "$arbre/tmp/demarrer.sh"
chroot "$arbre" env HOME=/root bash -c "cd /root && timeout 120 xvfb-run -a /tmp/demarrer.sh"
