#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the C views of the public headers from the C++ ones, so that both always agree.

    scripts/c-headers.py            rewrite the C headers
    scripts/c-headers.py --check    exit 1 (and name them) when a C header is out of date

A C view holds the same types, constants, identifiers and functions; every interface becomes a
struct whose only member `lpVtbl` points at a table of function pointers in slot order, each
taking the interface pointer first, as a C compiler lays out what the C++ compiler builds.
"""
import re
import sys
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent

# (C++ header, C header, guard, headers the C header includes)
HEADERS = [
    (["platform/com/include/com/types.h", "platform/com/include/com/interfaces.h",
      "platform/com/include/com/api.h"],
     "platform/com/include/com/com_c.h", "COM_COM_C_H", []),
    (["interfaces/faultkit/include/faultkit/faultkit.h"],
     "interfaces/faultkit/include/faultkit/faultkit_c.h", "FAULTKIT_FAULTKIT_C_H", ["com/com_c.h"]),
    (["interfaces/zelvane/include/zelvane/zelvane.h"],
     "interfaces/zelvane/include/zelvane/zelvane_c.h", "ZELVANE_ZELVANE_C_H",
     ["faultkit/faultkit_c.h"]),
    (["faultlens/include/faultlens/faultlens.h"],
     "faultlens/include/faultlens/faultlens_c.h", "FAULTLENS_FAULTLENS_C_H",
     ["faultkit/faultkit_c.h"]),
    (["zelvane_ui/include/zelvane_ui/zelvane_ui.h"],
     "zelvane_ui/include/zelvane_ui/zelvane_ui_c.h", "ZELVANE_UI_ZELVANE_UI_C_H",
     ["zelvane/zelvane_c.h"]),
]

STD_TYPES = {
    "std::int8_t": "int8_t", "std::uint8_t": "uint8_t", "std::int16_t": "int16_t",
    "std::uint16_t": "uint16_t", "std::int32_t": "int32_t", "std::uint32_t": "uint32_t",
    "std::int64_t": "int64_t", "std::uint64_t": "uint64_t", "std::size_t": "size_t",
    "char16_t": "char16_t",
}
REFS = {"REFIID": "const IID*", "REFCLSID": "const CLSID*", "REFGUID": "const GUID*"}

# Written by hand: what C++ expresses through language features.
COM_PROLOGUE = """#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SUCCEEDED(hr) ((HRESULT)(hr) >= 0)
#define FAILED(hr) ((HRESULT)(hr) < 0)
typedef int16_t VARIANT_BOOL;
#define VARIANT_FALSE ((VARIANT_BOOL)0)
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
"""

EPILOGUE = """
#ifdef __cplusplus
}
#endif

#endif
"""


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"\\\n", " ", text)  # a directive continued on the next line is one line
    return re.sub(r"^\s*#.*$", "", text, flags=re.M)


def c_type(t):
    t = t.strip()
    for cpp, c in STD_TYPES.items():
        t = re.sub(r"\b" + re.escape(cpp) + r"\b", c, t)
    for ref, c in REFS.items():
        t = re.sub(r"\b" + ref + r"\b", c, t)
    if "&" in t:
        raise SystemExit(f"c-headers: a reference has no C form: {t}")
    return t


def c_type_line(line):
    for cpp, c in STD_TYPES.items():
        line = re.sub(r"\b" + re.escape(cpp) + r"\b", c, line)
    return line


def one_line(v):
    """A value as one line, whatever the C++ header's formatting wrapped: {1, {2}}."""
    v = " ".join(v.split())
    return re.sub(r"\s*\}", "}", re.sub(r"\{\s*", "{", v))


def c_value(v):
    v = one_line(v)
    v = re.sub(r"static_cast<(\w+)>\(([^()]*)\)", r"((\1)\2)", v)
    return v


def statements(body):
    """Splits C++ text into top-level statements, keeping braces balanced."""
    out, cur, depth = [], [], 0
    for ch in body:
        cur.append(ch)
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
            if depth == 0:
                s = "".join(cur).strip()
                # a namespace or function body ends here; a struct or enum waits for its ';'
                if re.match(r"^(namespace\b|inline constexpr bool|inline constexpr VARIANT_BOOL)", s):
                    out.append(s)
                    cur = []
        elif ch == ";" and depth == 0:
            out.append("".join(cur)[:-1].strip())
            cur = []
    rest = "".join(cur).strip()
    if rest:
        out.append(rest)
    return out


class Generator:
    def __init__(self):
        self.interfaces = {}  # name -> (base, [method declarations])
        self.lines = []
        self.forward = []

    def emit(self, line=""):
        self.lines.append(line)

    def run(self, text, prefix=""):
        for s in statements(text):
            self.statement(s, prefix)

    def statement(self, s, prefix):
        s = re.sub(r"^\s*#.*$", "", s, flags=re.M).strip()
        if not s:
            return
        if re.match(r"^namespace com::detail\b", s):
            return  # C++ helpers only
        if re.match(r"^inline constexpr IID IID_\w+ = \w+::iid$", s):
            return  # emitted beside each interface
        m = re.match(r"^namespace\s+(\w+)\s*\{(.*)\}$", s, re.S)
        if m:
            name = m.group(1)
            return self.run(m.group(2), prefix + name.upper() + "_")
        if re.match(r"^inline constexpr (bool|VARIANT_BOOL)\b", s):
            return  # helpers with a hand-written C form
        if re.match(r"^struct \w+$", s):
            self.forward.append(s.split()[1])
            return
        m = re.match(r"^using (\w+) = (.*)$", s, re.S)
        if m:
            name, target = m.group(1), m.group(2).strip()
            f = re.match(r"^(\w+) \(\*\)\((.*)\)$", target)
            if f:
                args = ", ".join(c_type(a) for a in f.group(2).split(",") if a.strip()) or "void"
                self.emit(f"typedef {f.group(1)} (*{name})({args});")
            elif name not in REFS:
                self.emit(f"typedef {c_type(target)} {name};")
            return
        m = re.match(r"^enum (\w+)\s*:\s*[\w:]+\s*\{(.*)\}$", s, re.S)
        if m:
            if m.group(1) == "VARIANT_BOOL":
                return
            items = [i.strip() for i in m.group(2).split(",") if i.strip()]
            self.emit("enum {")
            for i in items:
                if "=" in i:
                    n, v = i.split("=", 1)
                    self.emit(f"    {prefix}{n.strip()} = {c_value(v)},")
                else:
                    self.emit(f"    {prefix}{i},")
            self.emit("};")
            return
        m = re.match(r"^inline constexpr (\w+) (\w+)\s*(?:=\s*(.*)|(\{.*\}))$", s, re.S)
        if m:
            t, name = m.group(1), m.group(2)
            value = m.group(3) if m.group(3) is not None else m.group(4)
            if t in ("GUID", "IID", "CLSID"):
                self.emit(f"static const {t} {prefix if not name.startswith(('IID_', 'CLSID_', 'LIBID_', 'DIID_')) else ''}{name} = {one_line(value)};")
            else:
                v = c_value(value)
                if not re.fullmatch(r"\(\(\w+\)[^()]*\)", v):
                    v = f"(({t})" + (v if re.fullmatch(r"-?[\w.]+", v) else f"({v})") + ")"
                self.emit(f"#define {prefix}{name} {v}")
            return
        m = re.match(r"^COM_API\s+(.*)$", s, re.S)
        if m:
            decl = " ".join(m.group(1).split())
            f = re.match(r"^(.*?)(\w+)\((.*)\)$", decl)
            args = ", ".join(c_type(a) for a in f.group(3).split(",") if a.strip()) or "void"
            self.emit(f"{c_type(f.group(1)).strip()} {f.group(2)}({args});")
            return
        m = re.match(r"^struct (\w+)(?:\s*:\s*(\w+))?\s*\{(.*)\}$", s, re.S)
        if m:
            return self.struct(m.group(1), m.group(2), m.group(3), prefix)
        if s.startswith("static_assert"):
            return
        raise SystemExit(f"c-headers: cannot translate: {s[:120]}")

    def struct(self, name, base, body, prefix):
        body = re.sub(r"\b(protected|public|private):", "", body)
        methods = []
        iid = None
        data = []
        for st in statements(body):
            st = " ".join(st.split())
            if not st or st.startswith("using Base") or st.startswith("~"):
                continue
            m = re.match(r"^static constexpr IID iid\s*(?:=\s*(.*)|(\{.*\}))$", st)
            if m:
                iid = m.group(1) if m.group(1) is not None else m.group(2)
                iid = one_line(iid)
                if "::" in iid:
                    iid = iid.split("::")[-1]
                continue
            m = re.match(r"^virtual (\w+) (\w+)\((.*)\) = 0$", st)
            if m:
                methods.append((m.group(1), m.group(2), m.group(3)))
                continue
            data.append(st)
        if iid is None:
            self.emit(f"struct {name}")
            self.emit("{")
            for line in body.strip("\n").splitlines():
                if line.strip():
                    self.emit(c_type_line(line.rstrip()))
            self.emit("};")
            self.forward.append(name)
            return
        self.interfaces[name] = (base, methods)
        self.forward.append(name)
        self.emit(f"typedef struct {name}Vtbl")
        self.emit("{")
        chain = []
        b = name
        while b:
            chain.insert(0, b)
            b = self.interfaces[b][0] if b in self.interfaces else None
        for n in chain:
            for ret, mname, args in self.interfaces[n][1]:
                params = [f"{name}* self"] + [c_type(a) for a in args.split(",") if a.strip()]
                self.emit(f"    {ret} (*{mname})({', '.join(params)});")
        self.emit(f"}} {name}Vtbl;")
        self.emit(f"struct {name}")
        self.emit("{")
        self.emit(f"    const {name}Vtbl* lpVtbl;")
        self.emit("};")
        iid_name = "IID_" + name
        if iid != iid_name:
            self.emit(f"static const IID {iid_name} = {iid};")
        self.emit()


def generate(sources, guard, includes, gen):
    gen.lines, gen.forward = [], []
    for src in sources:
        text = strip_comments((TOP / src).read_text())
        gen.run(text)
    names = set(gen.forward)
    head = ["/* SPDX-License-Identifier: MIT */",
            f"/* C view of {', '.join('<' + s.split('include/')[-1] + '>' for s in sources)}; "
            "written by scripts/c-headers.py from the C++ header. */",
            f"#ifndef {guard}", f"#define {guard}", ""]
    for inc in includes:
        head.append(f"#include <{inc}>")
    if not includes:
        head.append(COM_PROLOGUE)
    else:
        head += ["", "#ifdef __cplusplus", 'extern "C" {', "#endif"]
    head.append("")
    for n in sorted(names):
        head.append(f"typedef struct {n} {n};")
    head.append("")
    return "\n".join(head + gen.lines) + EPILOGUE


def main():
    check = "--check" in sys.argv[1:]
    gen = Generator()
    stale = []
    for sources, target, guard, includes in HEADERS:
        text = generate(sources, guard, includes, gen)
        path = TOP / target
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(target)
        else:
            path.write_text(text)
    if stale:
        print("c-headers: out of date (run scripts/c-headers.py): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
