#!/usr/bin/env python3
"""Writes the page (index.html) with the start screen's picture in it, so that a first visit
shows it without another request.

    index_page.py TEMPLATE PICTURE.png OUTPUT
"""

import base64
import sys


def main():
    template, picture, output = sys.argv[1:4]
    with open(template) as page, open(picture, "rb") as png:
        text = page.read()
        data = base64.b64encode(png.read()).decode("ascii")
    if text.count("@START_SCREEN@") != 1:
        sys.exit("index_page: %s holds no single @START_SCREEN@" % template)
    with open(output, "w") as out:
        out.write(text.replace("@START_SCREEN@", data))


if __name__ == "__main__":
    main()
