#!/usr/bin/env python3
"""Writes fakes::webview2::NotImpl<I> for every interface of WebView2.h.

Each NotImpl<I> implements I and its bases: every method answers E_NOTIMPL,
IUnknown is a real reference count, and QueryInterface answers I's chain of
interfaces (a fake narrows that through Answers() to act as an older
runtime). A test fake derives from one and overrides only what it needs, so
a new SDK version with new methods costs no edits to the fakes.

Usage: make_fake_bases.py WebView2.h OUTPUT.h
"""
import os
import re
import sys

INTERFACE = re.compile(
    r'MIDL_INTERFACE\("[0-9a-fA-F-]+"\)\s*(\w+)\s*:\s*public\s+(\w+)\s*\{\s*public:(.*?)\n\s*\};', re.S)
METHOD = re.compile(
    r'\bvirtual\s+((?:/\*.*?\*/\s*)*)(\w+)\s+STDMETHODCALLTYPE\s+(\w+)\s*\((.*?)\)\s*=\s*0\s*;', re.S)
OWN_MEMBERS = {"QueryInterface", "AddRef", "Release", "Answers", "InterfaceFor", "InChain"}
COMMENT = re.compile(r'/\*.*?\*/', re.S)


def fail(message):
    sys.exit(f"make_fake_bases: {message}")


def parameters(text, where):
    """The parameter list without MIDL's attribute comments, the names
    commented out (every fake method ignores its arguments)."""
    text = " ".join(COMMENT.sub(" ", text).split())
    if text in ("", "void"):
        return ""
    out = []
    for param in text.split(","):
        param = param.strip()
        match = re.fullmatch(r"(.*?[\s*&])(\w+)", param)
        if not match or not match.group(1).strip():
            fail(f"{where}: cannot read the parameter '{param}'")
        out.append(f"{match.group(1).rstrip()} /*{match.group(2)}*/")
    return ", ".join(out)


def read_interfaces(header):
    interfaces = {}
    for name, base, body in INTERFACE.findall(header):
        methods = []
        for _, result, method, params in METHOD.findall(body):
            if result != "HRESULT":
                # E_NOTIMPL would be no answer for it; better to stop than guess.
                fail(f"{name}::{method} returns {result}, not HRESULT")
            if method in OWN_MEMBERS:
                fail(f"{name}::{method} would clash with the fakes' own member of that name")
            methods.append((method, parameters(params, f"{name}::{method}")))
        if len(methods) != len(re.findall(r"\bvirtual\b", body)):
            fail(f"{name}: some methods were not understood")
        interfaces[name] = (base, methods)
    if not interfaces:
        fail("no interfaces found")
    return interfaces


def chain(interfaces, name):
    """name and its bases, nearest first, without IUnknown."""
    out = []
    while name != "IUnknown":
        if name not in interfaces:
            fail(f"{out[-1] if out else name} derives from {name}, which the header does not declare")
        out.append(name)
        name = interfaces[name][0]
    return out


def write_class(name, interfaces):
    lines = [
        "template <>",
        f"class NotImpl<{name}> : public {name} {{",
        "public:",
        "  NotImpl() = default;",
        "  NotImpl(const NotImpl&) = delete;",
        "  NotImpl& operator=(const NotImpl&) = delete;",
        "  virtual ~NotImpl() = default;",
        "",
        "  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {",
        "    if (object == nullptr) return E_POINTER;",
        "    *object = Answers(iid) ? InterfaceFor(iid) : nullptr;",
        "    if (*object == nullptr) return E_NOINTERFACE;",
        "    AddRef();",
        "    return S_OK;",
        "  }",
        "  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }",
        "  ULONG STDMETHODCALLTYPE Release() override {",
        "    const ULONG left = --references_;",
        "    if (left == 0) delete this;",
        "    return left;",
        "  }",
        "",
        "  // Which interfaces QueryInterface hands out: by default all of the chain.",
        "  virtual bool Answers(REFIID iid) const { return InChain(iid); }",
        "  // Where an answered interface lives; a fake that implements interfaces",
        "  // outside the chain gives them here (and answers them in Answers).",
        "  virtual void* InterfaceFor(REFIID iid) { return InChain(iid) ? static_cast<" + name + "*>(this) : nullptr; }",
        "  static bool InChain(REFIID iid) {",
        "    return IsEqualIID(iid, IID_IUnknown)"
        + "".join(f"\n        || IsEqualIID(iid, IID_{i})" for i in chain(interfaces, name)) + ";",
        "  }",
        "",
    ]
    seen = set()
    for interface in reversed(chain(interfaces, name)):
        for method, params in interfaces[interface][1]:
            signature = (method, params)
            if signature in seen:
                continue
            seen.add(signature)
            lines.append(f"  HRESULT STDMETHODCALLTYPE {method}({params}) override {{ return E_NOTIMPL; }}")
    lines += [
        "",
        "private:",
        "  std::atomic<ULONG> references_{1};",
        "};",
        "",
    ]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        interfaces = read_interfaces(f.read())
    # The host implements the handlers itself; fakes stand in for the runtime.
    names = [n for n in interfaces if not n.endswith("Handler")]
    out = [
        "// Written at build time by tools/webview2-fakes/make_fake_bases.py from WebView2.h.",
        "#pragma once",
        "",
        "#include <atomic>",
        "",
        "#include <windows.h>",
        "#include <WebView2.h>",
        "",
        "namespace fakes::webview2 {",
        "",
        "template <class I>",
        "class NotImpl;",
        "",
    ]
    out += [write_class(name, interfaces) for name in names]
    out += ["}  // namespace fakes::webview2", ""]
    text = "\n".join(out)
    with open(sys.argv[2] + ".new", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(sys.argv[2] + ".new", sys.argv[2])


if __name__ == "__main__":
    main()
