#!/usr/bin/env python3
"""Writes the web build's service worker: every file of the build folder with its SHA-256, and
the build's name made from those digests, filled into web/sw.js. Run after everything else the
build puts into the folder, so whatever the build makes (more data packages, sounds, ...) is
taken along without a list kept by hand. Precompressed copies (.br, .gz) are left out: the
server hands them out for the plain names, which are the ones the worker keeps.

    web-offline.py SITE_DIR SW_TEMPLATE
"""
import hashlib
import json
import os
import sys

SKIP_SUFFIXES = ('.br', '.gz', '.tmp')


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: web-offline.py SITE_DIR SW_TEMPLATE')
    site, template = sys.argv[1], sys.argv[2]
    files = {}
    for root, dirs, names in os.walk(site):
        dirs[:] = sorted(d for d in dirs if not d.startswith('.'))
        for name in sorted(names):
            path = os.path.join(root, name)
            rel = os.path.relpath(path, site).replace(os.sep, '/')
            if rel == 'sw.js' or name.startswith('.') or name.endswith(SKIP_SUFFIXES):
                continue
            with open(path, 'rb') as f:
                files[rel] = hashlib.sha256(f.read()).hexdigest()
    if 'index.html' not in files:
        sys.exit(f'web-offline.py: {site} has no index.html')
    whole = hashlib.sha256(''.join(f'{p} {h}\n' for p, h in sorted(files.items())).encode())
    build = whole.hexdigest()[:16]
    with open(template, encoding='utf-8') as f:
        text = f.read()
    if '@HAUL_BUILD@' not in text or '@HAUL_FILES@' not in text:
        sys.exit(f'web-offline.py: {template} lacks @HAUL_BUILD@ or @HAUL_FILES@')
    text = text.replace('@HAUL_BUILD@', build).replace('@HAUL_FILES@', json.dumps(files, indent=2, sort_keys=True))
    out = os.path.join(site, 'sw.js')
    with open(out + '.tmp', 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(out + '.tmp', out)
    print(f'web-offline.py: build {build}, {len(files)} files kept offline')


if __name__ == '__main__':
    main()
