#!/usr/bin/env python3
"""Reads .xls workbooks with xlrd and prints what they hold as JSON.

Used by the workbook writer's tests as a reader independent of the writer.
For each file named on the command line, in order, one entry of "books":
{"biff": 80, "warnings": "...", "sheets": [{"name": ..., "cells": [[row, col, type, value], ...]}]}
Rows and columns count from 0; type is xlrd's cell type (1 = text).

With "--stream NAME" first, each file is read only as a compound file and
"streams" lists the named stream of each: {"size": ..., "sha256": ..., "warnings": ...}.
"""
import hashlib
import io
import json
import sys

import xlrd
from xlrd import compdoc


def read(path):
    log = io.StringIO()
    book = xlrd.open_workbook(path, logfile=log, verbosity=0, ragged_rows=True)
    sheets = []
    for sheet in book.sheets():
        cells = []
        for row in range(sheet.nrows):
            values = sheet.row_values(row)
            for col, kind in enumerate(sheet.row_types(row)):
                if kind != xlrd.XL_CELL_EMPTY:
                    cells.append([row, col, kind, values[col]])
        sheets.append({"name": sheet.name, "cells": cells})
    return {"biff": book.biff_version, "warnings": log.getvalue(), "sheets": sheets}


def read_stream(path, name):
    log = io.StringIO()
    with open(path, "rb") as file:
        document = compdoc.CompDoc(file.read(), logfile=log)
    data = document.get_named_stream(name)
    return {"size": len(data), "sha256": hashlib.sha256(data).hexdigest(), "warnings": log.getvalue()}


def main():
    if sys.argv[1] == "--stream":
        name = sys.argv[2]
        result = {"streams": [read_stream(path, name) for path in sys.argv[3:]]}
    else:
        result = {"books": [read(path) for path in sys.argv[1:]]}
    sys.stdout.write(json.dumps(result, separators=(",", ":")))


if __name__ == "__main__":
    main()
