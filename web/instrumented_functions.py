#!/usr/bin/env python3
"""The functions of the browser program that Asyncify must instrument: those that can be on the
call stack while the program waits for the page (the imports named on the command line).

    instrumented_functions.py PROGRAM.wat ASYNC_IMPORT,... OUTPUT

PROGRAM.wat is the program linked and optimised exactly as the page's program but without
Asyncify and with the functions' names (wasm-dis of it). Left to itself, Asyncify takes every
indirect call for one that may wait, and so instruments nearly every function, which makes the
program half as large again. The calls are followed here instead:

- a direct call, and an exception-catching call (invoke_*) whose target is a constant, go to
  that function;
- a virtual call (the target loaded from a slot of the object's vtable) goes to the functions
  in that slot of the program's vtables, found where constructors store them and where objects
  in the data hold them (when none has such a slot, to any function of its type, as a call
  through a pointer);
- a call through a parameter that every caller passes as a constant goes to those functions;
- any other call through a pointer may go to any function of its type in the table, except in
  the few functions named in NEVER_WAITING_POINTER_CALLS.

The output is an only-list for -sASYNCIFY_ONLY=@OUTPUT, one entry a line. Names that the lists
cannot carry as they are (brackets that do not pair, the characters emcc and the list parser
take for their own) become wildcard patterns over the escaped names; the list is checked to
match every function that needs instrumenting.
"""

import re
import struct
import sys

# Calls through pointers that the program never points at its own code: the new-handler and
# the terminate-handler (the program sets neither), the output functions of a string printf, the
# visitors that copy and destroy a std::variant's alternatives, and the file-call hook of the
# tests (platform/system/file_faults.h), which the page never sets.
NEVER_WAITING_POINTER_CALLS = (
    "(anonymous namespace)::failureInjected(FileCall)",
    "std::terminate()",
    "operator new(unsigned long)",
    "std::__2::__libcpp_allocate(unsigned long, unsigned long)",
    "out",
    "snprintf",
    "std::__2::__variant_detail::",
    "decltype(auto) std::__2::__variant_detail::",
    "void std::__2::__variant_detail::",
)

# Functions emscripten adds after this analysis: the calls from JavaScript back into the
# program (through which an exception-catching call reaches its target).
ADDED_LATER = ["dynCall_*"]

ID_CHARS = set("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
               "!#$%&'*+-./:<=>?@^_`|~")


def unescape(name):
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def tokens(text):
    return re.findall(r'\(|\)|"(?:[^"\\]|\\.)*"|[^\s()]+', text)


def tree(text):
    stack = [[]]
    for token in tokens(text):
        if token == "(":
            stack.append([])
        elif token == ")":
            done = stack.pop()
            stack[-1].append(done)
        else:
            stack[-1].append(token)
    return stack[0]


def signature(items):
    params, results = [], []
    for item in items:
        if isinstance(item, list) and item and item[0] == "param":
            params += [t for t in item[1:] if not t.startswith("$")]
        elif isinstance(item, list) and item and item[0] == "result":
            results += item[1:]
    return tuple(params), tuple(results)


def constant(expression):
    if isinstance(expression, list) and len(expression) == 2 and expression[0] == "i32.const":
        return int(expression[1])
    return None


def vtable_slot(expression):
    """The slot's offset when the target is loaded from the object's vtable, (load (load x))."""
    if not (isinstance(expression, list) and expression and expression[0] == "i32.load"):
        return None
    offset, rest = 0, expression[1:]
    if rest and isinstance(rest[0], str) and rest[0].startswith("offset="):
        offset, rest = int(rest[0][len("offset="):]), rest[1:]
    inner = rest[-1] if rest else None
    if isinstance(inner, list) and inner and inner[0] == "i32.load" and len(inner) == 2:
        return offset
    return None


INVOKE_TYPES = {"i": "i32", "j": "i64", "f": "f32", "d": "f64"}


def invoke_signature(callee):
    match = re.match(r"\$(?:legalimport\$)?invoke_([vijfd]+)$", callee)
    if not match:
        return None
    code = match.group(1)
    results = () if code[0] == "v" else (INVOKE_TYPES[code[0]],)
    return tuple(INVOKE_TYPES[c] for c in code[1:]), results


def walk(expression, visit):
    if isinstance(expression, list):
        visit(expression)
        for item in expression:
            walk(item, visit)


class Program:
    def __init__(self, text):
        self.types = {m.group(1): signature(tree(m.group(2)))
                      for m in re.finditer(r"^ \(type \$(\S+) \(func(.*)\)\)$", text, re.M)}
        self.memory = []
        for m in re.finditer(r'^ \(data (?:\$\S+ )?\(i32\.const (\d+)\) "(.*)"\)$', text, re.M):
            self.memory.append((int(m.group(1)), data_bytes(m.group(2))))
        self.table = {}
        for m in re.finditer(r"^ \(elem \(i32\.const (\d+)\) (.*)\)$", text, re.M):
            for i, name in enumerate(re.findall(r"\$(\S+)", m.group(2))):
                self.table[int(m.group(1)) + i] = name
        self.functions = {}  # name: (signature, calls)
        self.arguments = {}  # name: the constant arguments of each direct call of it
        self.vtables = set()  # constants stored into objects: maybe a vtable's address point
        for part in re.split(r"\n \(func \$", text)[1:]:
            self.read_function(tree("(func $" + part.rsplit("\n )", 1)[0] + ")")[0])

    def word(self, address):
        """The word at the address; memory that no data segment fills holds zeros."""
        value = 0
        for i in range(4):
            for start, data in self.memory:
                if start <= address + i < start + len(data):
                    value |= data[address + i - start] << (8 * i)
        return value

    def read_function(self, function):
        name = function[1][1:]
        params = [item[1] for item in function[2:] if isinstance(item, list) and item and
                  item[0] == "param" and len(item) > 1 and item[1].startswith("$")]
        assigned = set()
        walk(function, lambda e: assigned.add(e[1]) if e and e[0] in ("local.set", "local.tee")
             else None)
        calls = []

        def target(kind_signature, expression):
            index = constant(expression)
            if index is not None:
                return ("direct", self.table.get(index, ""))
            slot = vtable_slot(expression)
            if slot is not None:
                return ("virtual", kind_signature, slot)
            if (isinstance(expression, list) and len(expression) == 2 and
                    expression[0] == "local.get" and expression[1] in params and
                    expression[1] not in assigned):
                return ("parameter", kind_signature, params.index(expression[1]))
            return ("pointer", kind_signature)

        def visit(e):
            if not isinstance(e[0], str):
                return
            if e[0] == "call":
                invoked = invoke_signature(e[1])
                if invoked is None:
                    calls.append(("direct", e[1][1:]))
                    self.arguments.setdefault(e[1][1:], []).append([constant(a) for a in e[2:]])
                else:
                    calls.append(target(invoked, e[2] if len(e) > 2 else None))
            elif e[0] == "call_indirect":
                rest = e[1:]
                if isinstance(rest[0], str):
                    rest = rest[1:]  # the table's name
                calls.append(target(self.types[rest[0][1][1:]], rest[-1]))
            elif e[0] in ("i32.store", "i64.store") and len(e) >= 3:
                # A vtable's address point, stored alone or with the next field.
                value = e[-1]
                if isinstance(value, list) and len(value) == 2 and value[0] == "i64.const":
                    whole = int(value[1]) & (2 ** 64 - 1)
                    self.vtables |= {whole & 0xFFFFFFFF, whole >> 32}
                elif constant(value):
                    self.vtables.add(constant(value))

        walk(function, visit)
        self.functions[name] = (signature(function[2:]), calls)

    def slots(self):
        """For each vtable slot's offset, the functions found in that slot of some vtable: the
        table indices from an address point on, where the word before the type information is
        the offset to the top (0). Address points are what constructors store into objects and
        what objects made in the data hold (the type information's own objects)."""
        found = {}
        in_data = {struct.unpack_from("<I", data, at)[0] for _, data in self.memory
                   for at in range(0, len(data) - 3, 4)}
        for point in self.vtables | in_data:
            if self.word(point - 8) != 0:
                continue
            offset = 0
            while True:
                index = self.word(point + offset)
                if not index or index not in self.table:
                    break
                found.setdefault(offset, set()).add(self.table[index])
                offset += 4
        return found


def data_bytes(text):
    out, i = bytearray(), 0
    while i < len(text):
        if text[i] == "\\":
            if text[i + 1] in "0123456789abcdef":
                out.append(int(text[i + 1:i + 3], 16))
                i += 3
            else:
                out.append({"n": 10, "t": 9, '"': 34, "'": 39, "\\": 92}[text[i + 1]])
                i += 2
        else:
            out.append(ord(text[i]))
            i += 1
    return bytes(out)


def instrumented(program, async_imports):
    slots = program.slots()
    in_table = set(program.table.values())
    by_signature = {}
    for name in in_table:
        if name in program.functions:
            by_signature.setdefault(program.functions[name][0], set()).add(name)
    never = lambda name: any(unescape(name) == n or
                             (n.endswith("::") and unescape(name).startswith(n))
                             for n in NEVER_WAITING_POINTER_CALLS)
    callees = {}
    for name, (_, calls) in program.functions.items():
        targets = set()
        for call in calls:
            kind = call[0]
            if kind == "direct":
                targets.add(call[1])
            elif kind == "virtual":
                found = {f for f in slots.get(call[2], ())
                         if program.functions.get(f, (None,))[0] == call[1]}
                # Where no vtable found has that slot, the call may go to any function of its
                # type, as a call through a pointer.
                if not found and not never(name):
                    found = by_signature.get(call[1], set())
                targets |= found
            elif kind == "parameter":
                sites = program.arguments.get(name, [])
                passed = [s[call[2]] if call[2] < len(s) else None for s in sites]
                if name not in in_table and sites and None not in passed:
                    targets |= {program.table.get(i, "") for i in passed}
                elif not never(name):
                    targets |= by_signature.get(call[1], set())
            elif not never(name):
                targets |= by_signature.get(call[1], set())
        callees[name] = targets
    waiting = set()
    changed = True
    while changed:
        changed = False
        for name, targets in callees.items():
            if name not in waiting and any(t in async_imports or t in waiting for t in targets):
                waiting.add(name)
                changed = True
    return waiting


def balanced(name):
    depth = 0
    for c in name:
        depth += c in "(<[{"
        depth -= c in ")>]}"
        if depth < 0:
            return False
    return depth == 0


def entry(escaped, names):
    """The list's entry for a function, by its escaped name."""
    plain = unescape(escaped)
    if balanced(plain) and not any(c in plain for c in ".#?*"):
        return plain
    pattern = re.sub(r"[\\<>.#?]", "*", escaped)
    # Binaryen's matcher fails outright when a function's whole name is the text before a
    # wildcard that more text follows; such a pattern ends at that wildcard instead.
    for i, c in enumerate(pattern):
        if c == "*" and pattern[:i] in names and pattern[i + 1:].strip("*"):
            return pattern[:i + 1]
    return pattern


def matches(pattern, name):
    return re.fullmatch(".*".join(re.escape(p) for p in pattern.split("*")), name, re.S)


def escape(plain):
    return "".join(c if c in ID_CHARS else "\\%02x" % ord(c) for c in plain)


def main():
    source, imports, output = sys.argv[1:4]
    program = Program(open(source).read())
    waiting = instrumented(program, set(imports.split(",")))
    names = set(program.functions)
    entries = sorted({entry(name, names) for name in waiting})
    # Every function that waits must be in the list as the instrumentation reads it.
    literal = {escape(e) for e in entries if "*" not in e}
    patterns = [e for e in entries if "*" in e]
    listed = {n for n in names if n in literal or any(matches(p, n) for p in patterns)}
    missing = waiting - listed
    if missing:
        sys.exit("instrumented_functions: not matched by the list: %s" %
                 ", ".join(sorted(unescape(n) for n in missing)))
    with open(output, "w") as out:
        out.write("\n".join(entries + ADDED_LATER) + "\n")
    print("instrumented_functions: %d of %d functions wait (%d listed)" %
          (len(waiting), len(names), len(listed)))


if __name__ == "__main__":
    main()
