#!/usr/bin/env python3
"""Every dependency points one way.

Folders: a source may include headers only of its own folder and of the
folders its CMakeLists.txt says it builds on (kp_layer / kp_program
BUILDS_ON), directly or through them.

Files: inside a folder, the files (a .cpp with its .h) must not reach each
other in a circle, so that every concept can be read, tested and replaced
from the bottom up. The few circles that are the design of the emulated
machine and of the toolkit (listed below) are allowed as they stand; a new
member of one, or a new circle, fails.

Usage: check_layout.py SOURCE_DIR
"""
import os
import re
import sys

# Circles that are the design: the machine's clock and the devices it
# drives; the screen closing its windows while windows draw through the
# screen's state; the document's arrays snapshotting the document.
ALLOWED_CIRCLES = [
    {"platform/heap", "platform/machine", "platform/timer"},
    {"gui/screen", "gui/window", "gui/vga_helpers"},
    {"document/anim_model", "document/arrays"},
]

SKIP = {"tests", "bench", "build", "docs", "samples", "desktop", "tools"}


def layers(root):
    """folder -> set of folders it builds on (direct)."""
    target_of = {}
    builds_on = {}
    for folder in sorted(os.listdir(root)):
        lists = os.path.join(root, folder, "CMakeLists.txt")
        if folder in SKIP or folder.startswith(".") or not os.path.isfile(lists):
            continue
        text = open(lists).read()
        m = re.search(r"kp_(?:layer|program)\(([^)]*)\)", text, re.S)
        if not m:
            continue
        words = m.group(1).split()
        target = words[1] if text[m.start():].startswith("kp_program") else words[0]
        deps = words[words.index("BUILDS_ON") + 1:] if "BUILDS_ON" in words else []
        target_of[target] = folder
        builds_on[folder] = deps
    return {f: {target_of.get(d, d) for d in deps} for f, deps in builds_on.items()}


def closure(graph, start):
    seen, todo = set(), [start]
    while todo:
        for n in graph.get(todo.pop(), ()):
            if n not in seen:
                seen.add(n)
                todo.append(n)
    return seen


def includes(root, folders):
    """module (folder/name) -> set of included modules of the project."""
    graph = {}
    for folder in folders:
        for name in os.listdir(os.path.join(root, folder)):
            if not name.endswith((".cpp", ".h")):
                continue
            module = folder + "/" + name.rsplit(".", 1)[0]
            for line in open(os.path.join(root, folder, name), errors="replace"):
                m = re.match(r'\s*#\s*include\s+"([^"]+)\.h"', line)
                if m and m.group(1) != module:
                    graph.setdefault(module, set()).add(m.group(1))
            graph.setdefault(module, set())
    return graph


def circles(graph):
    """Strongly connected components of more than one module (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph.get(v, ()):
            if w not in graph:
                continue
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = set()
            while True:
                w = stack.pop()
                on.discard(w)
                comp.add(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(comp)

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    layer = layers(root)
    graph = includes(root, layer)
    faults = []
    for module in sorted(graph):
        folder = module.split("/")[0]
        allowed = closure(layer, folder) | {folder}
        for dep in sorted(graph[module]):
            dep_folder = dep.split("/")[0]
            if dep_folder in layer and dep_folder not in allowed:
                faults.append(f"{module} includes {dep}.h, but {folder}/ does not build on {dep_folder}/")
    for comp in circles(graph):
        if comp not in ALLOWED_CIRCLES:
            faults.append("these files reach each other in a circle: " + ", ".join(sorted(comp)))
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(layer)} folders, {len(graph)} files: every dependency points one way")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
