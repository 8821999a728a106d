#!/usr/bin/env python3
"""Holds the source tree to layers.txt.

Every #include of every C++ source file must name a header of its own folder's targets or of a
target (or outside library) that the folder's row allows; every row may use only rows above it;
code above the platform reads no field of the emulated machine; every target that a
CMakeLists.txt makes has a row, and links only through pixmint_link. Each
fault is printed with its file and line; the exit code is 1 when there is any.

    check_layers.py SOURCE_DIR            checks, and that docs/ARCHITECTURE.md draws the table
    check_layers.py SOURCE_DIR --mermaid  prints the diagram that docs/ARCHITECTURE.md holds
"""
import os
import re
import sys

# The headers of the outside libraries the table may name.
OUTSIDE_HEADERS = {
    'sdl2': re.compile(r'SDL[^/]*\.h$|SDL2/'),
    'x11': re.compile(r'X11/'),
    'png': re.compile(r'png(conf)?\.h$'),
    'emscripten': re.compile(r'emscripten'),
    'gtest': re.compile(r'(gtest|gmock)/'),
    'benchmark': re.compile(r'benchmark/'),
}
# A test program that links GoogleTest's main includes GoogleTest's headers as well.
IMPLIED = {'gtest_main': 'gtest'}
SOURCE_SUFFIXES = ('.cpp', '.h')
SKIPPED_FOLDERS = {'.git', 'sprites'}
QUOTED_INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')
ANGLED_INCLUDE = re.compile(r'\s*#\s*include\s*<([^>]+)>')
MACHINE_FIELD = re.compile(r'\bmachine\.[a-zA-Z]')
# Only the platform and the tests reach into the emulated machine's state; the program above it
# calls primitives.
MACHINE_FOLDERS = ('platform/', 'tests/', 'fuzz/', 'bench/')
TARGET_DEFINITION = re.compile(r'\badd_(library|executable)\s*\(\s*([A-Za-z0-9_\-${}]+)')


def read_table(path):
    """The rows in order: (target, folder, uses, line number)."""
    rows = []
    with open(path, encoding='utf-8') as table:
        for number, line in enumerate(table, 1):
            if not line.strip() or line.startswith('#'):
                continue
            fields = line.split()
            uses = [use for use in fields[2:] if use != '-']
            rows.append((fields[0], fields[1], uses, number))
    return rows


def check_table(rows, faults):
    seen = set()
    for target, folder, uses, number in rows:
        for use in uses:
            if IMPLIED.get(use, use) in OUTSIDE_HEADERS or use in seen:
                continue
            where = 'below it' if any(row[0] == use for row in rows) else 'nowhere'
            faults.append(f'layers.txt:{number}: {target} uses {use}, whose row is {where}')
        seen.add(target)


def folder_of(path, folders):
    """The longest folder of the table that holds the path, or None."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + '/'):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def source_files(top):
    for directory, subdirectories, names in os.walk(top):
        subdirectories[:] = sorted(d for d in subdirectories
                                   if d not in SKIPPED_FOLDERS and not d.startswith('build'))
        for name in sorted(names):
            yield os.path.relpath(os.path.join(directory, name), top)


def check_includes(top, rows, faults):
    folders = {}
    for target, folder, uses, _ in rows:
        folders.setdefault(folder, {'targets': set(), 'uses': set()})
        folders[folder]['targets'].add(target)
        folders[folder]['uses'].update(uses)
    folder_targets = {}
    for folder, entry in folders.items():
        for target in entry['targets']:
            folder_targets.setdefault(target, folder)
    for path in source_files(top):
        if not path.endswith(SOURCE_SUFFIXES):
            continue
        own = folder_of(path, folders)
        if own is None:
            faults.append(f'{path}: in no folder of layers.txt')
            continue
        allowed_folders = {own} | {folder_targets[u] for u in folders[own]['uses'] if u in folder_targets}
        allowed_outside = {IMPLIED.get(u, u) for u in folders[own]['uses']} & OUTSIDE_HEADERS.keys()
        with open(os.path.join(top, path), encoding='utf-8', errors='replace') as source:
            for number, line in enumerate(source, 1):
                if (not path.startswith(MACHINE_FOLDERS) and MACHINE_FIELD.search(line)
                        and not QUOTED_INCLUDE.match(line)):
                    faults.append(f'{path}:{number}: reads the machine\'s state instead of '
                                  f'calling a primitive')
                quoted = QUOTED_INCLUDE.match(line)
                if quoted:
                    header = quoted.group(1)
                    beside = os.path.normpath(os.path.join(os.path.dirname(path), header))
                    if os.path.exists(os.path.join(top, beside)):
                        header = beside
                    elif not os.path.exists(os.path.join(top, header)):
                        faults.append(f'{path}:{number}: "{quoted.group(1)}" is no file of the tree')
                        continue
                    target_folder = folder_of(header, folders)
                    if target_folder not in allowed_folders:
                        faults.append(f'{path}:{number}: {own} may not include "{header}" '
                                      f'({target_folder or "no folder of layers.txt"})')
                    continue
                angled = ANGLED_INCLUDE.match(line)
                if angled:
                    for library, pattern in OUTSIDE_HEADERS.items():
                        if pattern.search(angled.group(1)) and library not in allowed_outside:
                            faults.append(f'{path}:{number}: {own} may not include '
                                          f'<{angled.group(1)}> ({library})')


def check_cmake(top, rows, faults):
    targets = {row[0] for row in rows}
    for path in source_files(top):
        if os.path.basename(path) != 'CMakeLists.txt' and not path.endswith('.cmake'):
            continue
        with open(os.path.join(top, path), encoding='utf-8') as lists:
            for number, line in enumerate(lists, 1):
                code = line.split('#', 1)[0]
                if 'target_link_libraries' in code and path != 'cmake/layers.cmake':
                    faults.append(f'{path}:{number}: links outside pixmint_link')
                for _, name in TARGET_DEFINITION.findall(code):
                    if '$' in name:
                        continue  # made by a function whose calls name a row each
                    if name not in targets:
                        faults.append(f'{path}:{number}: {name} has no row in layers.txt')


# The diagram shows the program's own layers and the outside libraries they use, not the tests.
DIAGRAM_LEFT_OUT = ('tests', 'fuzz', 'bench', 'data', 'packaging')


def mermaid(rows):
    """The table as a Mermaid graph, each edge one that no longer path already gives."""
    shown = [row for row in rows if not row[1].startswith(DIAGRAM_LEFT_OUT)]
    uses = {target: set(row_uses) for target, _, row_uses, _ in shown}

    def reachable(start, skip_edge):
        seen, todo = set(), [start]
        while todo:
            here = todo.pop()
            for there in uses.get(here, ()):
                if (here, there) == skip_edge or there in seen:
                    continue
                seen.add(there)
                todo.append(there)
        return seen

    lines = ['graph TD']
    for target, folder, _, _ in shown:
        lines.append(f'    {target.replace("-", "_")}["{target}<br>{folder}/"]')
    for target, _, _, _ in shown:
        for use in sorted(uses[target]):
            if use not in reachable(target, (target, use)):
                lines.append(f'    {target.replace("-", "_")} --> {use}')
    return '\n'.join(lines) + '\n'


def check_diagram(top, rows, faults):
    path = os.path.join(top, 'docs', 'ARCHITECTURE.md')
    with open(path, encoding='utf-8') as page:
        text = page.read()
    match = re.search(r'```mermaid\n(.*?)```', text, re.S)
    if not match or match.group(1) != mermaid(rows):
        faults.append('docs/ARCHITECTURE.md: its diagram is not that of layers.txt; '
                      'print it with tests/layers/check_layers.py . --mermaid')


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    rows = read_table(os.path.join(top, 'layers.txt'))
    if '--mermaid' in sys.argv:
        print(mermaid(rows), end='')
        return 0
    faults = []
    check_table(rows, faults)
    check_diagram(top, rows, faults)
    check_includes(top, rows, faults)
    check_cmake(top, rows, faults)
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} faults against layers.txt')
        return 1
    print('every include and every link follows layers.txt')
    return 0


if __name__ == '__main__':
    sys.exit(main())
