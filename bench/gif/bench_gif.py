#!/usr/bin/env python3
"""Animated GIF export of 20 full sprites: pixmint-convert against ImageMagick's convert of the
same frames, side by side in one run.

    bench_gif.py PIXMINT_CONVERT

Makes a sprite file of 20 sprites of 128 x 64 (8,192 pixels each, the most a slot holds), writes
each as a PNG with pixmint-convert (export --each), then times, in turns, the two commands that
make an animated GIF of them at 8 frames a second, looping for ever:

    pixmint-convert export SPRITES.SPR pixmint.gif --format gif
    convert -delay 1x8 -loop 0 frame-1.png ... frame-20.png magick.gif

Each is a whole process, started and waited for. The table gives the median and the fastest of
RUNS runs (default 21) of each, their ratio, and the size of each GIF; both GIFs are checked to
have 20 frames of 128 x 64.
"""

import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT, SPRITES = 128, 64, 20


def sprite(k):
    """A sprite as artists draw them: a shape of a few colours on colour 0, with some texture."""
    pixels = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            dx, dy = x - WIDTH // 2 - 4 * (k % 5), y - HEIGHT // 2 + 2 * (k % 3)
            inside = dx * dx // 4 + dy * dy < (20 + k) ** 2
            if not inside:
                pixels.append(0)
            else:
                shade = (x * 7 + y * 13 + k * 31) % 97 < 60
                pixels.append(32 + (x // 8 + y // 8 + k) % 24 if shade else 16 + (x + y) % 8)
    return struct.pack("<hh", WIDTH, HEIGHT) + bytes(pixels)


def timed(command, cwd):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def frames_of(path, cwd):
    out = subprocess.run(["identify", "-format", "%w %h\n", path], cwd=cwd, check=True,
                         capture_output=True, text=True).stdout.split("\n")
    return [line for line in out if line]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    tool = os.path.abspath(sys.argv[1])
    # The real ImageMagick where a wrapper of the same name stands before it on the PATH.
    magick = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else shutil.which("convert")
    if magick is None:
        sys.exit("bench_gif: ImageMagick's convert is not installed")
    runs = int(os.environ.get("RUNS", "21"))
    work = tempfile.mkdtemp(prefix="pixmint-bench-gif-")
    try:
        with open(os.path.join(work, "SPRITES.SPR"), "wb") as out:
            out.write(b"".join(sprite(k) for k in range(SPRITES)))
        subprocess.run([tool, "export", "SPRITES.SPR", "frame.png", "--each"], cwd=work,
                       check=True)
        ours = [tool, "export", "SPRITES.SPR", "pixmint.gif", "--format", "gif"]
        theirs = [magick, "-delay", "1x8", "-loop", "0"]
        theirs += ["frame-%d.png" % (k + 1) for k in range(SPRITES)] + ["magick.gif"]
        times = {"pixmint": [], "magick": []}
        for _ in range(runs):
            times["pixmint"].append(timed(ours, work))
            times["magick"].append(timed(theirs, work))
        for name in ("pixmint.gif", "magick.gif"):
            frames = frames_of(name, work)
            if frames != ["%d %d" % (WIDTH, HEIGHT)] * SPRITES:
                sys.exit("bench_gif: %s has frames %s" % (name, frames))
        sizes = {name: os.path.getsize(os.path.join(work, name + ".gif"))
                 for name in ("pixmint", "magick")}
    finally:
        shutil.rmtree(work, ignore_errors=True)

    median = {name: statistics.median(values) for name, values in times.items()}
    print("GIF export of %d sprites of %d x %d, %d runs each, in turns" %
          (SPRITES, WIDTH, HEIGHT, runs))
    print("%-32s %12s %12s %12s" % ("", "median ms", "fastest ms", "GIF bytes"))
    print("%-32s %12.1f %12.1f %12d" % ("pixmint-convert export", 1000 * median["pixmint"],
                                         1000 * min(times["pixmint"]), sizes["pixmint"]))
    print("%-32s %12.1f %12.1f %12d" % ("ImageMagick convert", 1000 * median["magick"],
                                         1000 * min(times["magick"]), sizes["magick"]))
    print("ImageMagick / pixmint-convert: %.2f times the time, %.2f times the bytes" %
          (median["magick"] / median["pixmint"], sizes["magick"] / sizes["pixmint"]))


if __name__ == "__main__":
    main()
