"""Makes the page's site: every file a page refers to is named by its content's hash, so that a
browser's cache never pairs a loader with a module (or a style sheet, or a font) of another
build; only the page itself (index.html), the font's license and the service worker keep their
names. The page names the others; the worker keeps the whole build for use offline.

Usage: make_site.py OUT_DIR MODULE FONT ICON_DIR PAGE_DIR NEEDS
ICON_DIR: the program's icons (tavrel-32.png, tavrel-256.png, tavrel-maskable-192.png).
PAGE_DIR: the page's sources (index.html, tavrel.css, tavrel.js, tavrel.webmanifest,
service-worker.js, LICENSE-DejaVu.txt).
NEEDS: the WebAssembly features the module needs, comma-separated (simd, exceptions)."""
import hashlib
import json
import pathlib
import re
import sys


def hashed_name(stem, suffix, content):
    return f"{stem}.{hashlib.sha256(content).hexdigest()[:12]}{suffix}"


def filled(text, names):
    for key, value in names.items():
        text = text.replace(f"@{key}@", value)
    left = re.findall(r"@[A-Z0-9_]+@", text)
    if left:
        sys.exit(f"make_site.py: nothing to put for {', '.join(sorted(set(left)))}")
    return text


def main(out_dir, module, font, icon_dir, page_dir, needs):
    out = pathlib.Path(out_dir)
    icons = pathlib.Path(icon_dir)
    sources = pathlib.Path(page_dir)
    out.mkdir(parents=True, exist_ok=True)
    # What an earlier build left: only this build's names are to be served.
    for old in out.iterdir():
        if re.fullmatch(r".+\.[0-9a-f]{12}\.(wasm|woff|css|js|png|webmanifest)", old.name) or old.name == "tavrel-32.png":
            old.unlink()
    names = {}
    files = {}

    def add(key, stem, suffix, content):
        names[key] = hashed_name(stem, suffix, content)
        files[names[key]] = content

    add("MODULE_FILE", "tavrel", ".wasm", pathlib.Path(module).read_bytes())
    add("FONT_FILE", "DejaVuSans-codepage", ".woff", pathlib.Path(font).read_bytes())
    add("CSS_FILE", "tavrel", ".css", (sources / "tavrel.css").read_bytes())
    for key, icon in (("ICON_32_FILE", "tavrel-32"), ("ICON_256_FILE", "tavrel-256"), ("ICON_MASKABLE_FILE", "tavrel-maskable-192")):
        add(key, icon, ".png", (icons / f"{icon}.png").read_bytes())
    names["MODULE_NEEDS"] = ", ".join(f'"{need}"' for need in needs.split(",") if need)
    add("LOADER_FILE", "tavrel", ".js", filled((sources / "tavrel.js").read_text(), names).encode())
    add("MANIFEST_FILE", "tavrel", ".webmanifest", filled((sources / "tavrel.webmanifest").read_text(), names).encode())
    page = filled((sources / "index.html").read_text(), names).encode()
    license_text = (sources / "LICENSE-DejaVu.txt").read_bytes()
    # The worker names the build by all it keeps and by itself, so that any change to the site is
    # a new worker.
    kept = {"./": page, "LICENSE-DejaVu.txt": license_text, **files}
    worker_source = (sources / "service-worker.js").read_text()
    parts = sorted(kept.items()) + [("service-worker.js", worker_source.encode())]
    build = hashlib.sha256(b"".join(hashlib.sha256(name.encode() + b"\0" + content).digest() for name, content in parts)).hexdigest()[:12]
    worker = filled(worker_source, {**names, "SITE_BUILD": build, "SITE_FILES": ", ".join(json.dumps(name) for name in kept)})
    for name, content in files.items():
        (out / name).write_bytes(content)
    (out / "LICENSE-DejaVu.txt").write_bytes(license_text)
    (out / "service-worker.js").write_text(worker)
    # The page last: until it is written, the site's page names the files of the build before.
    (out / "index.html").write_bytes(page)


if __name__ == "__main__":
    main(*sys.argv[1:])
