#!/usr/bin/env python3
"""Stamps a built site folder with its service worker: the build's content
hash (of every file but the worker) names the cache, and each file's SHA-256
lets the worker refuse a file of another build.

    python3 scripts/web_site.py SITE_DIR SERVICE_WORKER_TEMPLATE

Writes SITE_DIR/sw.js and SITE_DIR/build.txt and prints the build's hash.
"""
import hashlib
import json
import pathlib
import sys

OWN = ("sw.js", "build.txt")


def stamp(site, template):
    site, template = pathlib.Path(site), pathlib.Path(template)
    files = {f.name: hashlib.sha256(f.read_bytes()).hexdigest()
             for f in sorted(site.iterdir()) if f.is_file() and f.name not in OWN}
    build = hashlib.sha256("".join(files[n] for n in sorted(files)).encode()).hexdigest()[:16]
    text = template.read_text().replace('"@BUILD@"', json.dumps(build))
    text = text.replace("@FILES@", json.dumps(files, indent=2))
    (site / "sw.js").write_text(text)
    (site / "build.txt").write_text(build + "\n")
    return build


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    print(stamp(sys.argv[1], sys.argv[2]))
