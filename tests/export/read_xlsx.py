#!/usr/bin/env python3
"""Reads an .xlsx workbook with openpyxl and prints what it holds as JSON.

Used by the export tests as a reader independent of the writer:
{"sheets": [names], "title": document title, "freeze": "A2", "autofilter": "A1:C4",
 "rows": max_row, "columns": max_column, "bold": [header cells bold?],
 "widths": [column widths], "cells": [[row, col, type, value], ...]}
Rows and columns count from 1 as in openpyxl; type is "s" (text) or "n" (number).
"""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def read(path):
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells = []
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            kind = "n" if cell.data_type == "n" else "s"
            cells.append([cell.row, cell.column, kind, cell.value])
    return {
        "sheets": book.sheetnames,
        "title": book.properties.title or "",
        "freeze": sheet.freeze_panes or "",
        "autofilter": sheet.auto_filter.ref or "",
        "rows": sheet.max_row,
        "columns": sheet.max_column,
        "bold": [bool(sheet.cell(1, c).font.b) for c in range(1, sheet.max_column + 1)],
        "widths": [sheet.column_dimensions[get_column_letter(c)].width for c in range(1, sheet.max_column + 1)],
        "cells": cells,
    }


if __name__ == "__main__":
    json.dump(read(sys.argv[1]), sys.stdout, ensure_ascii=False)
