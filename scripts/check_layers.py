#!/usr/bin/env python3
"""Fails when a file includes a header of a higher folder (scripts/layers.txt),
when a plain folder includes widgets, database drivers or the spreadsheet
writer, or when a widget-free folder includes widgets (Qt's widget and chart
headers, or a header of a folder that is neither plain nor widget-free, such
as ui/). Prints each offending include as path:line."""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
level, plain, widget_free = {}, set(), set()
with open(os.path.join(root, 'scripts', 'layers.txt'), encoding='utf-8') as f:
    n = 0
    for line in f:
        words = line.split('#', 1)[0].split()
        if not words:
            continue
        if words[0] == '!plain':
            plain.update(words[1:])
            continue
        if words[0] == '!widgetfree':
            widget_free.update(words[1:])
            continue
        for folder in words:
            level[folder] = n
        n += 1

qt_widgets = set()
for base in ('/usr/include/x86_64-linux-gnu/qt6', '/usr/include/qt6', '/usr/include/aarch64-linux-gnu/qt6'):
    for module in ('QtWidgets', 'QtCharts'):
        d = os.path.join(base, module)
        if os.path.isdir(d):
            qt_widgets.update(name for name in os.listdir(d) if name.startswith('Q') and '.' not in name)
outside_plain = re.compile(r'^(QtWidgets|QtCharts|QtSql|QtGui)/|^(sqlite3|libpq-fe|xlsxwriter)\.h$')
widget_module = re.compile(r'^(QtWidgets|QtCharts)/')
# The widget library: not even the tests of a widget-free folder include it.
widget_library = 'ui'
include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    """The listed folder a repository path belongs to (the longest that matches)."""
    best = None
    for folder in level:
        if path == folder or path.startswith(folder + '/'):
            if best is None or len(folder) > len(best):
                best = folder
    return best


faults = []
for top in sorted(os.listdir(root)):
    if top.startswith('.') or top.startswith('build') or top == 'scripts':
        continue
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
        dirnames[:] = [d for d in dirnames if not d.startswith('.')]
        for name in filenames:
            if not name.endswith(('.h', '.cpp')):
                continue
            full = os.path.join(dirpath, name)
            path = os.path.relpath(full, root)
            own = folder_of(path)
            if own is None:
                faults.append(f'{path}: its folder is not in scripts/layers.txt')
                continue
            is_test = name.endswith(('_test.cpp', '_test.h'))
            with open(full, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = include.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    if kind == '<':
                        if own in plain and (target in qt_widgets or outside_plain.search(target)):
                            faults.append(f'{path}:{number}: {own}/ links no widgets, drivers or spreadsheets: <{target}>')
                        elif own in widget_free and (target in qt_widgets or widget_module.search(target)):
                            faults.append(f'{path}:{number}: {own}/ links no widgets: <{target}>')
                        continue
                    other = folder_of(target)
                    if other is None or other == own:
                        continue
                    if own in widget_free and other not in plain and other not in widget_free and (
                            not is_test or other == widget_library):
                        faults.append(f'{path}:{number}: {own}/ links no widgets: "{target}" of {other}/')
                        continue
                    if is_test and other == 'testing':
                        continue
                    if level[other] >= level[own]:
                        faults.append(f'{path}:{number}: {own}/ includes "{target}" of the {"peer" if level[other] == level[own] else "higher"} folder {other}/')

for fault in faults:
    print(fault)
if faults:
    print(f'{len(faults)} include(s) against the layers of scripts/layers.txt', file=sys.stderr)
    sys.exit(1)
print('layers: every include points down')
