#!/usr/bin/python3
"""Links a web program with Asyncify only where a wait can be on the stack: the linker launcher of
the web programs (app/CMakeLists.txt's keystorm_web_program).

    asyncify_link.py EM++ ARGUMENTS...

Asyncify lets a program wait by unwinding its stack to the browser and winding it back, and every
function it instruments grows: by default every function that makes an indirect call, since one
might wait. This links the program twice. First as asked, less -sASYNCIFY, with the functions'
names kept: the module Asyncify would see. From it, the functions that can be on the stack in a
wait (below), written beside the program (OUTPUT.sleepers, one name a line); then the program as
asked, with -sASYNCIFY_ONLY=@ that list. The list cannot go stale: it is made at every link, from
the module of that link.

A function can wait if it calls an import that waits (emcc's own list, such as emscripten_sleep,
and the program's EM_ASYNC_JS functions), or a function that can wait, or, in C++ code, makes an
indirect call (a virtual call, a std::function) of a type that some function in the table which
can wait has. The C libraries' indirect calls (SDL's, FreeType's, SDL2_ttf's, the C library's)
are not followed: they call their own functions and the callbacks the game gives them (an event
watch, a stream), and none of those waits; followed by type, they would take in most of the
program for nothing. A build with -sASSERTIONS=1 traps if a wait unwinds through a function the
list left out: the web tests play every screen on one.
"""
import os
import re
import subprocess
import sys
import tempfile

NAME = r"\$((?:[^\s()\\]|\\.)+)"


def unescape(name):
    """A name as wasm-dis prints it, with its \\XX escapes undone."""
    return re.sub(r"\\([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), name)


def waiting_imports(emcc, js_path):
    """The names of the imports that wait: emcc's defaults and the program's EM_ASYNC_JS ones."""
    emcc_py = os.path.join(os.path.dirname(os.path.realpath(emcc)), "emcc.py")
    with open(emcc_py, encoding="utf-8") as f:
        listed = re.search(r"DEFAULT_ASYNCIFY_IMPORTS = \[(.*?)\]", f.read(), re.S)
    if not listed:
        fail(f"no DEFAULT_ASYNCIFY_IMPORTS in {emcc_py}")
    names = set(re.findall(r"'([^'*]+)'", listed.group(1)))
    with open(js_path, encoding="utf-8") as f:
        names |= set(re.findall(r"__asyncjs__(\w+)", f.read()))
    return names


def signature(text):
    """A function type's parameters and results, from a (func ...) or a function's header."""
    params = re.findall(r"\(param(?: \$\w+)?((?: [if]\d\d)+)\)", text)
    results = re.findall(r"\(result((?: [if]\d\d)+)\)", text)
    return tuple("".join(params).split()), tuple("".join(results).split())


def read_module(wat):
    """The module's functions (name -> (signature, callees, indirect call types)), its imports'
    names, its types by name and the functions in its table."""
    types = {}
    imports = set()
    functions = {}
    table = []
    current = None
    for line in wat.splitlines():
        if line.startswith(" (type "):
            name, rest = re.match(r" \(type " + NAME + r" (.*)", line).groups()
            types[name] = signature(rest)
        elif line.startswith(" (import "):
            match = re.search(r"\(func " + NAME, line)
            if match:
                imports.add(unescape(match.group(1)))
        elif line.startswith(" (elem "):
            table += [unescape(n) for n in re.findall(NAME, line.split(")", 1)[1])]
        elif line.startswith(" (func "):
            name = re.match(r" \(func " + NAME, line).group(1)
            current = functions[unescape(name)] = (signature(line), set(), set())
        elif current and line.startswith("  "):
            for callee in re.findall(r"\((?:return_)?call " + NAME, line):
                current[1].add(unescape(callee))
            for kind in re.findall(r"\((?:return_)?call_indirect(?: \$\w+)? \(type " + NAME, line):
                current[2].add(kind)
        elif not line.startswith("  "):
            current = None
    return functions, imports, types, table


def is_cpp(name):
    """Whether a function is C++ code: its name demangles to a signature. main is the game's."""
    return "(" in name or name == "main"


def sleepers(functions, waiting, types, table):
    """Every function that can be on the stack in a wait."""
    by_type = {}
    for name in table:
        if name in functions:
            by_type.setdefault(functions[name][0], []).append(name)
    found = set(waiting)
    changed = True
    while changed:
        changed = False
        for name, (_, callees, indirect) in functions.items():
            if name in found:
                continue
            if callees & found or is_cpp(name) and any(
                    n in found for t in indirect for n in by_type.get(types.get(t), [])):
                found.add(name)
                changed = True
    return sorted(found - waiting)


def fail(message):
    sys.exit("asyncify_link.py: " + message)


def main():
    command = sys.argv[1:]
    if "-sASYNCIFY" not in command or "-o" not in command:
        fail("usage: asyncify_link.py EM++ ARGUMENTS... (with -sASYNCIFY and -o OUTPUT.js)")
    output = command[command.index("-o") + 1]
    with tempfile.TemporaryDirectory() as work:
        module = os.path.join(work, "module.js")
        plain = [a for a in command if a != "-sASYNCIFY"]
        plain[plain.index("-o") + 1] = module
        subprocess.run(plain + ["--profiling-funcs"], check=True)
        text = os.path.join(work, "module.wat")
        subprocess.run(["wasm-dis", os.path.join(work, "module.wasm"), "-o", text], check=True)
        with open(text, encoding="utf-8") as f:
            functions, imports, types, table = read_module(f.read())
        waiting = imports & waiting_imports(command[0], module)
    if not waiting:
        fail(f"{output} imports nothing that waits: no -sASYNCIFY needed")
    names = sleepers(functions, waiting, types, table)
    if "main" not in names:
        fail(f"main never reaches {', '.join(sorted(waiting))}: the module was not read right")
    # emcc reads a dot in a listed name as a space; Binaryen reads * as any text, so a name with
    # a dot (LLVM's second function of one name, "f().1") is kept by one in its place.
    listed = os.path.splitext(output)[0] + ".sleepers"
    with open(listed, "w", encoding="utf-8") as f:
        f.write("".join(name.replace(".", "*") + "\n" for name in names))
    sys.exit(subprocess.run(command + ["-sASYNCIFY_ONLY=@" + listed]).returncode)


if __name__ == "__main__":
    main()
