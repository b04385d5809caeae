#!/usr/bin/env python3
# Turns a contract's table files (records with their members, arrays, enumerations, the interface)
# into the C++ unit that declares its types and registers them: the tables stay the only copy.
# Refuses, naming file and line, what would make the contract ambiguous on the wire.
# What it emits is built to cost the library's load little: each record's member table is a
# constant array (`Membros()`), all descriptors of a unit live in one object built on first use
# (one guard, one exit handler), type references are constant function pointers resolved when used,
# and the registrations are constant tables (types, item names, methods, parameters) that each
# registry walks in one call, the namespaces given as indices into a list built from the settings.
import argparse
import sys

WORDS = {
    "string": ("std::string", "String"),
    "int": ("std::int32_t", "Int"),
    "long": ("std::int64_t", "Long"),
    "short": ("std::int16_t", "Short"),
    "unsignedByte": ("std::uint8_t", "UnsignedByte"),
    "double": ("double", "Double"),
    "boolean": ("bool", "Boolean"),
    "dateTime": ("std::unique_ptr<rtl::TXSDateTime>", "DateTime"),
    "decimal": ("std::unique_ptr<rtl::TXSDecimal>", "Decimal"),
    "anyType": ("rtl::Variant", "AnyType"),
    "base64Binary": ("rtl::TByteDynArray", "Base64Binary"),
    "XMLDocument": ("rtl::TXMLDocumentRef", "XMLDocument"),
}
# The XML name under which an array of a type word names its items.
WORD_XML = {"string": "string", "int": "int", "anyType": "anyType", "long": "long", "boolean": "boolean",
            "double": "double", "decimal": "decimal", "dateTime": "dateTime", "short": "short",
            "unsignedByte": "unsignedByte", "base64Binary": "base64Binary"}


class Refusal(Exception):
    pass


def refuse(where, message):
    raise Refusal(f"{where[0]}:{where[1]}: {message}")


class Member:
    def __init__(self, where, name, type_, flags, item):
        self.where, self.name, self.type, self.item = where, name, type_, item
        words = [f.strip() for f in flags.split(",")]
        self.optional = "optional" in words
        self.nillable = "nillable" in words
        self.unbounded = "unbounded" in words
        self.unqualified = "unqualified" in words
        self.reference = "reference" in words


def twin_of(cell):
    # "twin X": a second class for the XML type X already holds, registered after it.
    if cell is None:
        return None
    if not cell.startswith("twin "):
        return False
    return cell[len("twin "):].strip()


class Record:
    def __init__(self, where, name, xml, ns, element, twin=None):
        self.where, self.name, self.xml, self.ns = where, name, xml, ns
        self.element = None if element == "-" else element
        self.twin = twin_of(twin)
        self.members = []


class Element:
    # An element class declared on a line of its own, registered where it stands.
    def __init__(self, where, name, record):
        self.where, self.name, self.record_name = where, name, record
        self.record = None

    @property
    def xml(self):
        return self.record.xml

    @property
    def ns(self):
        return self.record.ns


class Array:
    def __init__(self, where, name, xml, ns, item, twin=None):
        self.where, self.name, self.xml, self.ns, self.item = where, name, xml, ns, item
        self.twin = twin_of(twin)


class Service:
    # One invokable interface of a unit that has several, each with its own registration.
    def __init__(self, where, name, guid, ns, encoding, action, style, binding="soap"):
        self.where, self.name, self.guid, self.ns = where, name, guid, ns
        self.encoding, self.action, self.style, self.binding = encoding, action, style, binding
        self.ops = []


class Words:
    # A text under a name of its own (a string type of the service's schema).
    def __init__(self, where, name, xml, ns):
        self.where, self.name, self.xml, self.ns = where, name, xml, ns


class Enum:
    def __init__(self, where, name, xml, ns):
        self.where, self.name, self.xml, self.ns = where, name, xml, ns
        self.values = []  # (text, setting or None)


class Stream:
    # A byte stream named as a type of its own (base64Binary on the wire).
    def __init__(self, where, name, xml, ns):
        self.where, self.name, self.xml, self.ns = where, name, xml, ns


class Shared:
    # A type of an earlier unit this one carries: named as it stands there, with the namespace path
    # the unit's registry gives it (checked against that unit's declaration).
    def __init__(self, where, path, name):
        self.where, self.path, self.name = where, path, name


class Param:
    def __init__(self, where, name, type_, ns, item, flags):
        self.where, self.name, self.type, self.ns, self.item, self.flags = where, name, type_, ns, item, flags


class Operation:
    def __init__(self, where, name, result):
        self.where, self.name, self.result = where, name, result
        self.params = []
        self.method = None       # (return element name, flags) when method information is registered
        self.result_info = None  # (namespace, item, flags) of the return element


def param_words(p):
    return [w.strip() for w in p.flags.split(",")]


def direction(p):
    w = param_words(p)
    return "InOut" if "in-out" in w else "Out" if "out" in w else "In"


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def parse(files):
    records, arrays, enums, ops, streams, shared = [], [], [], [], [], []
    elements, services, strings, order = [], [], [], []
    interface = None
    service = None
    for path in files:
        current = None
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                where = (path, number)
                line = raw.rstrip("\n")
                if not line.strip() or line.startswith("#"):
                    if not line.strip():
                        current = None if not isinstance(current, (list, Operation)) else current
                    continue
                if line.startswith("record "):
                    c = cells(line[len("record "):])
                    if len(c) not in (4, 5) or twin_of(c[4] if len(c) == 5 else None) is False:
                        refuse(where, "a record line needs class, XML name, namespace and element class")
                    current = Record(where, *c)
                    records.append(current)
                    order.append(("record", current))
                elif line.startswith("element "):
                    c = cells(line[len("element "):])
                    if len(c) != 2:
                        refuse(where, "an element line needs the element class and its record")
                    elements.append(Element(where, *c))
                    order.append(("element", elements[-1]))
                    current = None
                elif line.startswith("array "):
                    c = cells(line[len("array "):])
                    if len(c) not in (4, 5) or twin_of(c[4] if len(c) == 5 else None) is False:
                        refuse(where, "an array line needs name, XML name, namespace, item and maybe its twin")
                    arrays.append(Array(where, *c))
                    order.append(("array", arrays[-1]))
                    current = None
                elif line.startswith("stringtype "):
                    c = cells(line[len("stringtype "):])
                    if len(c) != 3:
                        refuse(where, "a string-type line needs name, XML name and namespace")
                    strings.append(Words(where, *c))
                    order.append(("stringtype", strings[-1]))
                    current = None
                elif line.startswith("service "):
                    c = cells(line[len("service "):])
                    if len(c) not in (7, 8):
                        refuse(where, "a service line needs name, GUID, namespace, encoding, SOAP action, style "
                               "and maybe its binding")
                    service = Service(where, *c)
                    services.append(service)
                    current = None
                elif line.startswith("method "):
                    c = cells(line[len("method "):])
                    if not isinstance(current, Operation) or len(c) != 2:
                        refuse(where, "a method line follows its operation: return element and flags")
                    current.method = (c[0], c[1])
                elif line.startswith("result "):
                    c = cells(line[len("result "):])
                    if not isinstance(current, Operation) or len(c) != 3:
                        refuse(where, "a result line follows its operation: namespace, item and flags")
                    current.result_info = tuple(c)
                elif line.startswith("enum "):
                    c = cells(line[len("enum "):])
                    if len(c) != 3:
                        refuse(where, "an enumeration line needs name, XML name and namespace")
                    current = Enum(where, *c)
                    enums.append(current)
                    order.append(("enum", current))
                elif line.startswith("bytestream "):
                    c = cells(line[len("bytestream "):])
                    if len(c) != 3:
                        refuse(where, "a byte-stream line needs name, XML name and namespace")
                    streams.append(Stream(where, *c))
                    current = None
                elif line.startswith("shared "):
                    c = cells(line[len("shared "):])
                    if len(c) != 2:
                        refuse(where, "a shared line needs the namespace path and the type names")
                    for n in c[1].split(","):
                        shared.append(Shared(where, c[0], n.strip()))
                    current = None
                elif line.strip() == "arrays":
                    current = arrays
                elif line.startswith("interface "):
                    c = cells(line[len("interface "):])
                    interface = (where, c[0], c[1] if len(c) > 1 else DEFAULT_GUID,
                                 len(c) > 2 and c[2] == "external names")
                    current = None
                elif line.startswith("operation "):
                    c = cells(line[len("operation "):])
                    current = Operation(where, c[1], c[2])
                    ops.append(current)
                    if service is not None:
                        service.ops.append(current)
                elif line.startswith("param "):
                    if not isinstance(current, Operation):
                        refuse(where, "a parameter outside an operation")
                    c = cells(line[len("param "):])
                    current.params.append(Param(where, *c))
                elif line.startswith("|"):
                    c = cells(line)
                    if isinstance(current, Record):
                        if len(c) not in (4, 5):
                            refuse(where, "a member row needs number, name, type, flags and, for an array, its item")
                        current.members.append(Member(where, c[1], c[2], c[3], c[4] if len(c) == 5 else None))
                    elif isinstance(current, Enum):
                        text = c[1]
                        setting = None
                        if text.startswith("{"):
                            # A text given by a setting: {key=default}.
                            setting, _, text = text[1:-1].partition("=")
                        current.values.append((where, text, setting))
                    elif current is arrays:
                        arrays.append(Array(where, *c))
                        order.append(("array", arrays[-1]))
                    else:
                        refuse(where, "a row outside a record, enumeration or array table")
                else:
                    refuse(where, "a line that is no record, enumeration, array, operation or row")
    unit = Unit(records, arrays, enums, streams, shared, interface, ops)
    by_name = {r.name: r for r in records}
    for e in elements:
        if e.record_name not in by_name:
            refuse(e.where, f"element class {e.name} names the undeclared record {e.record_name}")
        e.record = by_name[e.record_name]
        if e.record.element:
            refuse(e.where, f"record {e.record_name} has the element class {e.record.element} already")
        e.record.element = e.name
    unit.elements, unit.services, unit.strings, unit.order = elements, services, strings, order
    return unit


DEFAULT_GUID = "{7C1B64E2-3A9D-4F0B-9E55-2D8C4A61B0F3}"


class Unit:
    def __init__(self, records, arrays, enums, streams, shared, interface, ops):
        self.records, self.arrays, self.enums, self.streams = records, arrays, enums, streams
        self.shared, self.interface, self.ops = shared, interface, ops
        self.ns_cpp, self.header = None, None
        self.local = {}  # name in the unit's tables -> (unit, declaration, kind)
        self.elements, self.services, self.strings, self.order = [], [], [], []

    def short(self):
        return self.ns_cpp.split("::")[-1]

    def own(self):
        return [(r, "record") for r in self.records] + [(a, "array") for a in self.arrays] + \
               [(e, "enum") for e in self.enums] + [(t, "stream") for t in self.streams] + \
               [(e, "element") for e in self.elements] + [(t, "stringtype") for t in self.strings]


def resolve(unit, used):
    # The unit's names: its own types, then the shared ones, each checked against the unit that
    # declares it; an own type may not take an identity an earlier unit holds.
    held = {}
    for u in used:
        for t, kind in u.own():
            held[(t.ns, t.xml)] = (u, t)
    for t, kind in unit.own():
        if kind != "element" and (t.ns, t.xml) in held:
            u, other = held[(t.ns, t.xml)]
            refuse(t.where, f"{{{t.ns}}}{t.xml} is held by {u.ns_cpp}::{other.name}: name it as a shared type "
                   f"instead of declaring {t.name} again")
        unit.local[t.name] = (unit, t, kind)
    for sh in unit.shared:
        owner, _, bare = sh.name.rpartition(".")
        candidates = [u for u in used if not owner or u.short() == owner]
        if owner and not candidates:
            refuse(sh.where, f"shared type {sh.name} names no earlier unit {owner}")
        found = None
        for u in candidates:
            hit = next(((t, k) for t, k in u.own() if t.name == bare), None)
            if hit:
                found = (u, hit[0], hit[1])
                break
        if not found:
            refuse(sh.where, f"shared type {sh.name} is declared by no earlier unit")
        u, t, kind = found
        if t.ns != sh.path:
            refuse(sh.where, f"shared type {sh.name} lies in {t.ns} in {u.ns_cpp}, not in {sh.path}")
        if sh.name in unit.local:
            refuse(sh.where, f"{sh.name} is declared twice in the unit")
        unit.local[sh.name] = found


def lookup(unit, name):
    return unit.local.get(name)


def closure(unit):
    # Every type reached from the operations' parameters and results through members and items, as
    # (unit, declaration) pairs.
    seen, order = set(), []

    def visit(u, name):
        if name in WORDS:
            return
        hit = u.local.get(name)
        if hit is None:
            return
        owner, t, kind = hit
        if id(t) in seen:
            return
        seen.add(id(t))
        order.append((owner, t, kind))
        if kind == "record":
            for m in t.members:
                visit(owner, m.type)
        elif kind == "element":
            visit(owner, t.record.name)
        elif kind == "array":
            visit(owner, t.item)

    for o in unit.ops:
        for p in o.params:
            visit(unit, p.type)
        if o.result != "none":
            visit(unit, o.result)
    return order


def check_closure(unit):
    reached = {id(t) for _, t, _ in closure(unit)}
    declared = {}
    for t, _ in unit.own():
        declared[id(t)] = t.where
    for sh in unit.shared:
        declared[id(unit.local[sh.name][1])] = sh.where
    for key, where in declared.items():
        if key not in reached:
            name = next(n for n, (u, t, k) in unit.local.items() if id(t) == key)
            refuse(where, f"{name} is reached by no operation of the interface")
    for u, t, kind in closure(unit):
        if id(t) not in declared:
            refuse(unit.interface[0], f"the operations reach {u.ns_cpp}::{t.name}, which the unit neither "
                   f"declares nor names as shared")


def check(unit):
    records, arrays, enums, ops = unit.records, unit.arrays, unit.enums, unit.ops
    names = {}

    def declare(name, where):
        if name in names:
            w = names[name]
            refuse(where, f"{name} is declared twice in the unit (first at {w[0]}:{w[1]})")
        names[name] = where

    for r in records:
        declare(r.name, r.where)
        if r.element and not unit.elements:
            declare(r.element, r.where)
    for e in unit.elements:
        declare(e.name, e.where)
    for t in unit.strings:
        declare(t.name, t.where)
    for a in arrays:
        declare(a.name, a.where)
    for e in enums:
        declare(e.name, e.where)
    for t in unit.streams:
        declare(t.name, t.where)
    rec = {r.name: r for r in records}
    enu = {e.name: e for e in enums}

    def kind_of(t):
        hit = unit.local.get(t)
        return hit[2] if hit else None

    def known(t):
        return t in WORDS or t in unit.local

    def item_xml(name):
        u, a, _ = unit.local[name]
        hit = u.local.get(a.item)
        return hit[1].xml if hit else WORD_XML[a.item]

    for a in arrays:
        if not known(a.item) or kind_of(a.item) in ("array", "stream"):
            refuse(a.where, f"array {a.name} holds the undeclared type {a.item}")
    for r in records:
        seen = {}
        for m in r.members:
            if m.name in seen:
                w = seen[m.name]
                refuse(m.where, f"record {r.name} has two members named {m.name} (first at line {w[1]})")
            seen[m.name] = m.where
            if not known(m.type):
                refuse(m.where, f"member {r.name}.{m.name} names the undeclared type {m.type}")
            if kind_of(m.type) == "array":
                if not m.item:
                    refuse(m.where, f"array member {r.name}.{m.name} has no item name")
                want = item_xml(m.type)
                # "-": no item name registered, the items go under the item type's XML name; an
                # unbounded member's items go under the member's own name.
                if m.item == "-" or (m.unbounded and m.item == m.name):
                    continue
                if m.item != want:
                    refuse(m.where, f"item name \"{m.item}\" of {r.name}.{m.name} is not \"{want}\", "
                           f"the XML name of the array's element type")
            elif m.item:
                refuse(m.where, f"member {r.name}.{m.name} is no array and has an item name")
    claims = {}
    for kind, t in [("record", r) for r in records] + [("array", a) for a in arrays] + \
                   [("enumeration", e) for e in enums] + [("byte stream", t) for t in unit.streams] + \
                   [("string type", t) for t in unit.strings]:
        key = (t.ns, t.xml)
        if key in claims and getattr(t, "twin", None) and claims[key][0] == t.twin:
            other = unit.local[t.twin][1]
            same = (other.item == t.item) if kind == "array" else \
                [(m.name, m.type) for m in other.members] == [(m.name, m.type) for m in t.members]
            if not same:
                refuse(t.where, f"{t.name} is no twin of {t.twin}: their shapes differ")
            continue
        if key in claims:
            w = claims[key]
            refuse(t.where, f"{{{t.ns}}}{t.xml} is claimed by {t.name} and by {w[0]} ({w[1][0]}:{w[1][1]})")
        claims[key] = (t.name, t.where)
    for e in enums:
        seen = {}
        for where, text, setting in e.values:
            if True:
                if text in seen:
                    refuse(where, f"enumeration {e.name} lists the text \"{text}\" twice")
                seen[text] = where
    for o in ops:
        if o.result != "none" and not known(o.result):
            refuse(o.where, f"operation {o.name} returns the undeclared type {o.result}")
        for p in o.params:
            if not known(p.type):
                refuse(p.where, f"parameter {o.name}.{p.name} names the undeclared type {p.type}")
    del rec, enu


def ident(text):
    # Enumerators are C++ identifiers; the wire text is kept apart.
    table = {"ç": "c", "Ç": "C", "ã": "a", "á": "a", "é": "e", "í": "i", "ó": "o", "ô": "o", "õ": "o", "ú": "u",
             "â": "a", "ê": "e"}
    return "".join(table.get(ch, ch) for ch in text)


def cxx_string(text):
    out = []
    for b in text.encode("utf-8"):
        if b < 0x20 or b >= 0x7F or b in (0x22, 0x5C):
            out.append("\\%03o" % b)
        else:
            out.append(chr(b))
    return '"' + "".join(out) + '"'


class Gen:
    def __init__(self, unit, used):
        self.unit, self.used = unit, used
        self.ns_cpp = unit.ns_cpp
        self.records, self.arrays, self.enums = unit.records, unit.arrays, unit.enums
        self.streams, self.ops = unit.streams, unit.ops
        self.interface = unit.interface
        self.q = "::" + self.ns_cpp + "::"

    def ref(self, t):
        # (qualifier, class name, kind) of a named type, wherever it is declared.
        u, d, kind = self.unit.local[t]
        return "::" + u.ns_cpp + "::", d.name, kind

    def kind(self, t):
        return None if t in WORDS else self.unit.local[t][2]

    def field_type(self, t):
        if t in WORDS:
            return WORDS[t][0]
        q, n, kind = self.ref(t)
        if kind in ("record", "element"):
            return f"std::unique_ptr<{q}{n}>"
        if kind == "stream":
            return "rtl::TByteDynArray"
        if kind == "stringtype":
            return "std::string"
        return q + n  # enumeration or array alias

    def item_type(self, t):
        return self.field_type(t)

    def type_of(self, t):
        # A constant function pointer: the member tables are constant data, resolved when used.
        if t in WORDS:
            return f"&Palavra<rtl::TTypeWord::{WORDS[t][1]}>"
        q, n, kind = self.ref(t)
        if kind in ("record", "element"):
            return f"&rtl::TypeOf<&{q}{n}::Info>"
        return f"&rtl::TypeOf<&{q}descritores::{n}>"

    def owns(self, r):
        for m in r.members:
            k = self.kind(m.type)
            if k in ("record", "element") or m.type in ("dateTime", "decimal"):
                return True
            if k == "array":
                u, a, _ = self.unit.local[m.type]
                hit = u.local.get(a.item)
                if hit and hit[2] in ("record", "element"):
                    return True
        return False

    def ns_expr(self, path):
        if path == "{alvo}":
            return "ns.Alvo"
        if ":" in path:
            return f"std::string({cxx_string(path)})"  # a fixed URN
        if path == "{arrays}":
            return "ns.Arrays"
        if path == "{message}":
            return "ns.Mensagem"
        if path == "-":
            return "std::string()"
        if "{cliente}" in path:
            head = path.replace("{cliente}", "")
            return f"ns.Base + {cxx_string(head)} + ns.Cliente"
        return f"ns.Base + {cxx_string(path)}"

    def header(self):
        o = []
        o.append("// Generated from the contract's tables by GeraContrato.py: the types of the contract.")
        o.append("#pragma once")
        o.append("")
        o.append('#include "platform/soap/InvokeRegistry.h"')
        o.append('#include "platform/soap/XSBuiltIns.h"')
        for u in self.used:
            o.append(f'#include "{u.header}"')
        o.append("")
        o.append("#include <cstdint>\n#include <memory>\n#include <string>\n#include <vector>")
        o.append("")
        o.append("// The unit is built with hidden visibility, so the many template instances behind the")
        o.append("// descriptors stay inside the library; what is declared here is its interface.")
        o.append("#pragma GCC visibility push(default)")
        o.append(f"namespace {self.ns_cpp} {{")
        o.append("")
        for r in self.records:
            o.append(f"class {r.name};")
        for r in self.records:
            if r.element:
                o.append(f"struct {r.element};")
        o.append("")
        for e in self.enums:
            vals = ", ".join(ident(t) for _, t, s in e.values)
            o.append(f"enum class {e.name} : std::int32_t {{ {vals} }};")
        o.append("")
        for a in self.arrays:
            o.append(f"using {a.name} = std::vector<{self.item_type(a.item)}>;")
        for t in self.streams:
            o.append(f"using {t.name} = rtl::TByteDynArray; // a byte stream, base64 on the wire")
        for t in self.unit.strings:
            o.append(f"using {t.name} = std::string; // a string type of the service's own")
        o.append("")
        o.append("namespace descritores {")
        for e in self.enums:
            o.append(f"const rtl::TEnumInfo& {e.name}();")
            o.append(f"rtl::TEnumInfo& {e.name}_(); // its texts, for the ones set at load")
        for a in self.arrays:
            o.append(f"const rtl::TArrayInfo& {a.name}();")
        for t in self.streams + self.unit.strings:
            o.append(f"const rtl::TWordInfo& {t.name}();")
        o.append("} // namespace descritores")
        o.append("")
        for r in self.records:
            o.extend(self.record_class(r))
        for r in [r for r in self.records if r.element]:
            o.append(f"struct {r.element} final : {self.q}{r.name} {{")
            o.append("    const rtl::TRecordInfo* RecordInfo() const override;")
            o.append("    static const rtl::TRecordInfo& Info();")
            o.append("};")
        o.append("")
        o.append(self.services_decl() if self.unit.services else self.interface_decl())
        o.append("")
        o.append("// The namespaces the registrations go under (settings of the unit).")
        o.append("struct Espacos {\n    std::string Alvo, Base, Arrays, Cliente, Mensagem;\n};")
        o.append("// The texts that stand in the tables as settings, by setting name.")
        o.append("struct TextoConfigurado {\n    const char* Setting;\n    const char* Default;\n    "
                 "rtl::TEnumInfo& (*Enumeracao)();\n    int Ordinal;\n};")
        o.append("const std::vector<TextoConfigurado>& TextosConfigurados();")
        o.append("void RegistraInterface(rtl::TSoapRegistries& r, const Espacos& ns);")
        o.append("void RegistraTipos(rtl::TSoapRegistries& r, const Espacos& ns);")
        o.append("")
        o.append(f"}} // namespace {self.ns_cpp}")
        o.append("#pragma GCC visibility pop")
        return "\n".join(o) + "\n"

    def setting_ident(self, s):
        return "".join(p.capitalize() for p in s.split("_"))

    def record_class(self, r):
        o = [f"class {r.name} : public rtl::TRemotable {{", "public:"]
        o.append(f"    {r.name}() = default;")
        if self.owns(r):
            o.append(f"    ~{r.name}() override;")
        o.append("    const rtl::TRecordInfo* RecordInfo() const override;")
        o.append("    static const rtl::TRecordInfo& Info();")
        o.append("    static std::span<const rtl::TMemberInfo> Membros(); // constant data")
        for m in r.members:
            ft = self.field_type(m.type)
            if self.kind(m.type) in ("record", "element") or m.type in ("dateTime", "decimal"):
                inner = ft[len("std::unique_ptr<"):-1]
                o.append(f"    const {inner}* {m.name}() const {{ return F{m.name}.get(); }}")
                if m.optional:
                    o.append(f"    std::unique_ptr<{inner}> Set{m.name}(std::unique_ptr<{inner}> v) {{ "
                             f"return rtl::TRemotable::SetObject(F{m.name}, F{m.name}_Specified, std::move(v)); }}")
                else:
                    o.append(f"    std::unique_ptr<{inner}> Set{m.name}(std::unique_ptr<{inner}> v) {{ "
                             f"return std::exchange(F{m.name}, std::move(v)); }}")
            else:
                o.append(f"    const {ft}& {m.name}() const {{ return F{m.name}; }}")
                if m.optional:
                    o.append(f"    void Set{m.name}({ft} v) {{ rtl::TRemotable::SetValue(F{m.name}, "
                             f"F{m.name}_Specified, std::move(v)); }}")
                else:
                    o.append(f"    void Set{m.name}({ft} v) {{ F{m.name} = std::move(v); }}")
            if m.optional:
                o.append(f"    bool {m.name}_Specified() const {{ return F{m.name}_Specified; }}")
        o.append("")
        o.append("private:")
        for m in r.members:
            ft = self.field_type(m.type)
            init = "{}"
            o.append(f"    {ft} F{m.name}{init};")
            if m.optional:
                o.append(f"    bool F{m.name}_Specified = false;")
        o.append("};")
        return o

    def cxx_param(self, p):
        t = p.type
        if self.unit.services and direction(p) != "In":
            # Read back from the answer: the caller's variable.
            return f"{self.field_type(t)}& {p.name}"
        if self.kind(t) in ("record", "element"):
            q, n, _ = self.ref(t)
            return f"const {q}{n}* {p.name}"
        if t in ("dateTime", "decimal"):
            return f"const {WORDS[t][0][len('std::unique_ptr<'):-1]}* {p.name}"
        if self.kind(t) in ("array", "stream", "stringtype") or t == "string" or t == "anyType":
            return f"const {self.field_type(t)}& {p.name}"
        return f"{self.field_type(t)} {p.name}"

    def interface_decl(self):
        name = self.interface[1]
        o = [f"// The service's invokable interface; calls go through the SOAP client runtime.",
             f"class {name} {{", "public:", f"    virtual ~{name}() = default;",
             "    static const rtl::TInterfaceInfo& Info();"]
        for op in self.ops:
            ps = ", ".join(self.cxx_param(p) for p in op.params)
            q, n, _ = self.ref(op.result)
            o.append(f"    virtual std::unique_ptr<{q}{n}> {op.name}({ps}) = 0;")
        o.append("};")
        return "\n".join(o)

    def source(self, header_name):
        o = []
        o.append("// Generated from the contract's tables by GeraContrato.py: descriptors and registrations.")
        o.append(f'#include "{header_name}"')
        o.append("")
        o.append("#include <span>\n#include <utility>")
        o.append("")
        o.append(f"namespace {self.ns_cpp} {{")
        o.append("")
        o.append("namespace {")
        o.append("template <rtl::TTypeWord W> const rtl::TTypeInfo& Palavra() { return rtl::TypeWordInfo(W); }")
        o.append("")
        o.append("// A required text that may be nil goes as nil when empty (a booking not yet referenced).")
        o.append("template <auto Field> rtl::TSoapValue TextoOuNil(const rtl::TRemotable& r) {")
        o.append("    using C = typename rtl::soapdetail::MemberPointer<decltype(Field)>::Class;")
        o.append("    const std::string& s = static_cast<const C&>(r).*Field;")
        o.append("    return s.empty() ? rtl::TSoapValue() : rtl::TSoapValue(s);")
        o.append("}")
        o.append("[[maybe_unused]] constexpr rtl::TMemberInfo NilQuandoVazio(rtl::TMemberInfo m, rtl::TSoapValue (*get)(const rtl::TRemotable&)) {")
        o.append("    m.Get = get;")
        o.append("    return m;")
        o.append("}")
        o.append("")
        o.append("} // namespace")
        o.append("")
        # Every descriptor of the unit lives in one object built on first use: one guard and one
        # exit handler for the unit, not one per type.
        o.append("namespace {")
        o.append("std::vector<std::string> Textos(std::initializer_list<const char*> t) {")
        o.append("    return std::vector<std::string>(t.begin(), t.end());")
        o.append("}")
        if self.streams:
            o.append("// A byte stream under a name of its own: base64Binary on the wire.")
            o.append("struct Fluxo : rtl::TWordInfo {")
            o.append("    explicit Fluxo(const char* nome) : rtl::TWordInfo(rtl::TTypeWord::Base64Binary, \"base64Binary\") {")
            o.append("        Name = nome;")
            o.append("    }")
            o.append("};")
        if self.unit.strings:
            o.append("// A text under a name of its own: string on the wire.")
            o.append("struct Texto : rtl::TWordInfo {")
            o.append("    explicit Texto(const char* nome) : rtl::TWordInfo(rtl::TTypeWord::String, \"string\") {")
            o.append("        Name = nome;")
            o.append("    }")
            o.append("};")
        o.append("struct Tabela {")
        for e in self.enums:
            texts = ", ".join(cxx_string(t) for _, t, s in e.values)
            o.append(f"    rtl::TEnumInfo E_{e.name}{{{cxx_string(e.name)}, Textos({{{texts}}})}};")
        for r in self.records:
            o.append(f"    rtl::TRecordInfo R_{r.name}{{{cxx_string(r.name)}, rtl::Creator<{self.q}{r.name}>(), "
                     f"{self.q}{r.name}::Membros()}};")
            if r.element:
                o.append(f"    rtl::TRecordInfo R_{r.element}{{{cxx_string(r.element)}, "
                         f"rtl::Creator<{self.q}{r.element}>(), R_{r.name}}};")
        for t in self.streams:
            o.append(f"    Fluxo S_{t.name}{{{cxx_string(t.name)}}};")
        for t in self.unit.strings:
            o.append(f"    Texto S_{t.name}{{{cxx_string(t.name)}}};")
        for a in self.arrays:
            it = a.item
            if it in WORDS:
                item = f"rtl::TypeWordInfo(rtl::TTypeWord::{WORDS[it][1]})"
            else:
                u, d, kind = self.unit.local[it]
                if u is self.unit:
                    item = f"R_{d.name}" if kind in ("record", "element") else f"E_{d.name}"
                else:
                    q = "::" + u.ns_cpp + "::"
                    item = f"{q}{d.name}::Info()" if kind == "record" else f"{q}descritores::{d.name}()"
            o.append(f"    rtl::TArrayInfo A_{a.name}{{{cxx_string(a.name)}, {item}}};")
        o.append("};")
        o.append("Tabela& Todos() {")
        o.append("    static Tabela tabela;")
        o.append("    return tabela;")
        o.append("}")
        o.append("} // namespace")
        o.append("")
        o.append("namespace descritores {")
        for e in self.enums:
            o.append(f"const rtl::TEnumInfo& {e.name}() {{ return Todos().E_{e.name}; }}")
            o.append(f"rtl::TEnumInfo& {e.name}_() {{ return Todos().E_{e.name}; }}")
        for a in self.arrays:
            o.append(f"const rtl::TArrayInfo& {a.name}() {{ return Todos().A_{a.name}; }}")
        for t in self.streams + self.unit.strings:
            o.append(f"const rtl::TWordInfo& {t.name}() {{ return Todos().S_{t.name}; }}")
        o.append("} // namespace descritores")
        o.append("")
        for r in self.records:
            if self.owns(r):
                o.append(f"{r.name}::~{r.name}() {{ ReleaseOwned(); }}")
            o.append(f"const rtl::TRecordInfo* {r.name}::RecordInfo() const {{ return &Info(); }}")
            o.append(f"const rtl::TRecordInfo& {r.name}::Info() {{ return Todos().R_{r.name}; }}")
            # The member table is a constant array: no object is built per member at load.
            o.append(f"std::span<const rtl::TMemberInfo> {r.name}::Membros() {{")
            if r.members:
                o.append("    static constexpr rtl::TMemberInfo membros[] = {")
                for m in r.members:
                    flag = f", &{r.name}::F{m.name}_Specified" if m.optional else ""
                    fl = " | ".join([f for f, on in (("rtl::mfNillable", m.nillable),
                                                     ("rtl::mfUnbounded", m.unbounded),
                                                     ("rtl::mfUnqualified", m.unqualified),
                                                     ("rtl::mfReference", m.reference)) if on]) or "rtl::mfNone"
                    member = (f"rtl::Member<&{r.name}::F{m.name}{flag}>({cxx_string(m.name)}, "
                              f"{self.type_of(m.type)}, {fl})")
                    if m.type == "string" and m.nillable and not m.optional:
                        member = f"NilQuandoVazio({member}, &TextoOuNil<&{r.name}::F{m.name}>)"
                    o.append(f"        {member},")
                o.append("    };")
                o.append("    return membros;")
            else:
                o.append("    return {};")
            o.append("}")
            if r.element:
                o.append(f"const rtl::TRecordInfo* {r.element}::RecordInfo() const {{ return &Info(); }}")
                o.append(f"const rtl::TRecordInfo& {r.element}::Info() {{ return Todos().R_{r.element}; }}")
        o.append("")
        o.append("const std::vector<TextoConfigurado>& TextosConfigurados() {")
        o.append("    static const std::vector<TextoConfigurado> textos = {")
        for e in self.enums:
            for k, (_, t, s) in enumerate(e.values):
                if s is not None:
                    o.append(f"        {{{cxx_string(s)}, {cxx_string(t)}, &descritores::{e.name}_, {k}}},")
        o.append("    };")
        o.append("    return textos;\n}")
        o.append("")
        o.append(self.services_def() if self.unit.services else self.interface_def())
        o.append("")
        if self.unit.services:
            o.extend(self.ordered_types())
            o.append("")
            o.append(f"}} // namespace {self.ns_cpp}")
            text = "\n".join(o) + "\n"
            # A unit with few or no types may leave these helpers unused.
            for helper in ("std::vector<std::string> Textos(", "Tabela& Todos() {"):
                text = text.replace(helper, "[[maybe_unused]] " + helper, 1)
            return text
        # The registrations are one constant table walked by one call: a row per type, element class
        # and item name, in the order the journal shows them.
        used = {}
        rows = []
        for e in self.enums:
            rows.append(self.type_row("Type", f"&rtl::TypeOf<&descritores::{e.name}>", e.ns, e.xml, used))
        for a in self.arrays:
            rows.append(self.type_row("Type", f"&rtl::TypeOf<&descritores::{a.name}>", a.ns, a.xml, used))
        for t in self.streams:
            rows.append(self.type_row("Type", f"&rtl::TypeOf<&descritores::{t.name}>", t.ns, t.xml, used))
        # The shared types are held by the unit that declares them: registered again, they find
        # themselves under the same identity and change nothing.
        for sh in self.unit.shared:
            u, d, kind = self.unit.local[sh.name]
            q = "::" + u.ns_cpp + "::"
            if kind == "record":
                rows.extend(self.record_rows(d, q, used))
            else:
                rows.append(self.type_row("Type", f"&rtl::TypeOf<&{q}descritores::{d.name}>", d.ns, d.xml, used))
        for r in self.records:
            rows.extend(self.record_rows(r, self.q, used))
        o.append("namespace {")
        o.append("constexpr rtl::TTypeRow tipos[] = {")
        o.extend(f"    {row}," for row in rows)
        o.append("};")
        o.append("} // namespace")
        o.append("")
        o.append("void RegistraTipos(rtl::TSoapRegistries& r, const Espacos& ns) {")
        o.append(self.spaces_decl(used))
        o.append("    r.Remotable.RegisterTypes(tipos, espacos);")
        o.append("}")
        o.append("")
        o.append(f"}} // namespace {self.ns_cpp}")
        return "\n".join(o) + "\n"

    def type_row(self, kind, type_fn, path, xml, used, member=0):
        return (f"{{rtl::TTypeRowKind::{kind}, {self.space_index(path, used)}, {member}, {type_fn}, "
                f"{cxx_string(xml)}}}")

    def record_rows(self, r, q, used):
        info = f"&rtl::TypeOf<&{q}{r.name}::Info>"
        o = [self.type_row("Class", info, r.ns, r.xml, used)]
        for k, m in enumerate(r.members):
            if m.item:
                o.append(self.type_row("ItemName", info, r.ns, m.item, used, k))
        o.append(self.type_row("Class", f"&rtl::TypeOf<&{q}{r.element}::Info>", r.ns, r.xml, used))
        return o

    def space_index(self, path, used):
        # A namespace as its index into the list the registration routine builds from the settings.
        if path not in used:
            used[path] = len(used)
        return used[path]

    def spaces_decl(self, used):
        if not used:
            return "    const std::span<const std::string> espacos;"
        items = ", ".join(self.ns_expr(path) for path in used)
        return f"    const std::string espacos[] = {{{items}}};"

    def type_ptr(self, t):
        if t in WORDS:
            return f"&rtl::TypeWordInfo(rtl::TTypeWord::{WORDS[t][1]})"
        if t == "none":
            return "nullptr"
        q, n, kind = self.ref(t)
        if kind in ("record", "element"):
            return f"&{q}{n}::Info()"
        return f"&{q}descritores::{n}()"

    # ---- units with several interfaces, each registered as its service publishes it ----

    def result_cxx(self, op):
        if op.result == "none":
            return "void"
        if op.result in WORDS and op.result not in ("dateTime", "decimal"):
            return self.field_type(op.result)
        if self.kind(op.result) in ("array", "stream", "stringtype", "enum"):
            return self.field_type(op.result)
        q, n, _ = self.ref(op.result) if op.result not in WORDS else ("", WORDS[op.result][0], None)
        return f"std::unique_ptr<{q}{n}>" if op.result not in WORDS else n

    def services_decl(self):
        o = []
        for svc in self.unit.services:
            o.append("// One of the service's invokable interfaces; calls go through the SOAP client runtime.")
            o += [f"class {svc.name} {{", "public:", f"    virtual ~{svc.name}() = default;",
                  "    static const rtl::TInterfaceInfo& Info();"]
            for op in svc.ops:
                ps = ", ".join(self.cxx_param(p) for p in op.params)
                o.append(f"    virtual {self.result_cxx(op)} {op.name}({ps}) = 0;")
            o.append("};")
        return "\n".join(o)

    def pattern_expr(self, action):
        if action == "-":
            return "std::string()"
        if action.startswith("{alvo}"):
            return f"ns.Alvo + {cxx_string(action[len('{alvo}'):])}"
        return f"std::string({cxx_string(action)})"

    def flags_expr(self, words):
        table = {"nillable": "rtl::mfNillable", "optional": "rtl::mfOptional", "unqualified": "rtl::mfUnqualified",
                 "unbounded": "rtl::mfUnbounded"}
        out = [table[w] for w in words if w in table]
        return " | ".join(out) or "rtl::mfNone"

    def services_def(self):
        o = []
        bindings = {"soap": "Soap", "http-get": "HttpGet", "http-post": "HttpPost"}
        for svc in self.unit.services:
            o += [f"const rtl::TInterfaceInfo& {svc.name}::Info() {{",
                  "    static const rtl::TInterfaceInfo info = [] {",
                  f"        rtl::TInterfaceInfo i{{{cxx_string(svc.name)}, {cxx_string(svc.guid)}, {{}}}};",
                  f"        i.Binding = rtl::TBinding::{bindings[svc.binding]};",
                  f"        i.Operations.reserve({len(svc.ops)});"]
            for op in svc.ops:
                o.append("        {")
                o.append("            auto& o = i.Operations.emplace_back();")
                o.append(f"            o.Name = {cxx_string(op.name)};")
                o.append(f"            o.Result = {self.type_ptr(op.result)};")
                for p in op.params:
                    o.append(f"            o.Params.push_back({{{cxx_string(p.name)}, {self.type_ptr(p.type)}, "
                             f"rtl::TParamDirection::{direction(p)}}});")
                o.append("        }")
            o += ["        return i;", "    }();", "    return info;", "}", ""]
        o.append("void RegistraInterface(rtl::TSoapRegistries& r, const Espacos& ns) {")
        o.append("    auto& inv = r.Invokable;")
        o.append("    (void)ns; // a unit under fixed URNs reads no setting")
        for svc in self.unit.services:
            intf = f"{svc.name}::Info()"
            enc = "" if svc.encoding == "-" else svc.encoding
            o.append(f"    inv.RegisterInterface({intf}, {self.ns_expr(svc.ns)}, {cxx_string(enc)});")
            o.append(f"    inv.RegisterDefaultSOAPAction({intf}, {self.pattern_expr(svc.action)});")
            if svc.style == "document":
                o.append(f"    inv.RegisterInvokeOptions({intf}, rtl::ioDocument | rtl::ioLiteral);")
            for op in svc.ops:
                if op.method:
                    ret, fl = op.method
                    o.append(f"    inv.RegisterMethodInfo({intf}, {cxx_string(op.name)}, \"\", {cxx_string(ret)}, "
                             f"{self.flags_expr([w.strip() for w in fl.split(',')])});")
                for p in op.params:
                    w = param_words(p)
                    if "unregistered" in w:
                        continue
                    item = cxx_string(p.item) if p.item != "-" else '""'
                    ns = self.ns_expr(p.ns) if p.ns != "-" else "std::string()"
                    o.append(f"    inv.RegisterParamInfo({intf}, {cxx_string(op.name)}, {cxx_string(p.name)}, \"\", "
                             f"{ns}, {item}, {self.flags_expr(w)});")
                if op.result_info:
                    rns, ritem, rfl = op.result_info
                    ns = self.ns_expr(rns) if rns != "-" else "std::string()"
                    item = cxx_string(ritem) if ritem != "-" else '""'
                    o.append(f"    inv.RegisterParamInfo({intf}, {cxx_string(op.name)}, {cxx_string(op.method[0])}, "
                             f"\"\", {ns}, {item}, {self.flags_expr([w.strip() for w in rfl.split(',')])});")
        o.append("}")
        return "\n".join(o)

    def ordered_types(self):
        # The types in the order the tables declare them: element classes, twins and arrays each
        # where they stand, a record's item names right after it; one constant table, one call.
        used = {}
        rows = []
        for kind, t in self.unit.order:
            if kind == "record":
                info = f"&rtl::TypeOf<&{self.q}{t.name}::Info>"
                rows.append(self.type_row("Class", info, t.ns, t.xml, used))
                for k, m in enumerate(t.members):
                    if m.item and m.item != "-":
                        rows.append(self.type_row("ItemName", info, t.ns, m.item, used, k))
            elif kind == "element":
                rows.append(self.type_row("Class", f"&rtl::TypeOf<&{self.q}{t.name}::Info>", t.ns, t.xml, used))
            else:
                rows.append(self.type_row("Type", f"&rtl::TypeOf<&{self.q}descritores::{t.name}>", t.ns, t.xml,
                                          used))
        o = ["namespace {"]
        if rows:
            o.append("constexpr rtl::TTypeRow tipos[] = {")
            o.extend(f"    {row}," for row in rows)
            o.append("};")
        else:
            o.append("constexpr std::span<const rtl::TTypeRow> tipos;")
        o.append("} // namespace")
        o.append("")
        o.append("void RegistraTipos(rtl::TSoapRegistries& r, const Espacos& ns) {")
        o.append("    (void)ns; // a unit whose operations carry only type words registers no type")
        o.append(self.spaces_decl(used))
        o.append("    r.Remotable.RegisterTypes(tipos, espacos);")
        o.append("}")
        return o

    def interface_def(self):
        name = self.interface[1]
        # Built in place: from an initializer list every operation and parameter would be made
        # twice at load, once in the list and once in the copy.
        o = [f"const rtl::TInterfaceInfo& {name}::Info() {{",
             "    static const rtl::TInterfaceInfo info = [] {",
             f"        rtl::TInterfaceInfo i{{{cxx_string(name)}, "
             f"{cxx_string(self.interface[2])}, {{}}}};",
             f"        i.Operations.reserve({len(self.ops)});",
             "        const auto op = [&](const char* nome, std::size_t n, const rtl::TTypeInfo* resultado)",
             "            -> std::vector<rtl::TParamDecl>& {",
             "            auto& o = i.Operations.emplace_back();",
             "            o.Name = nome;",
             "            o.Result = resultado;",
             "            o.Params.reserve(n);",
             "            return o.Params;",
             "        };"]
        for op in self.ops:
            call = f"op({cxx_string(op.name)}, {len(op.params)}, {self.type_ptr(op.result)})"
            if not op.params:
                o.append(f"        {call};")
                continue
            o.append(f"        {{\n            auto& p = {call};")
            for p in op.params:
                o.append(f"            p.push_back({{{cxx_string(p.name)}, {self.type_ptr(p.type)}}});")
            o.append("        }")
        o.append("        return i;")
        o.append("    }();")
        o.append("    return info;\n}")
        o.append("")
        # The method and parameter information as constant tables, registered with the interface by
        # one call: a method row per operation, then its parameters' rows and its return element's.
        used = {}
        retorno = self.space_index("RUD.WebService", used)
        params, methods = [], []
        for op in self.ops:
            first = len(params)
            for p in op.params:
                if p.flags == "unregistered":
                    continue
                fl = "rtl::mfNillable" if p.flags == "nillable" else "rtl::mfNone"
                item = cxx_string(p.item) if p.item != "-" else '""'
                params.append(f"{{{cxx_string(p.name)}, {self.space_index(p.ns, used)}, {fl}, {item}}}")
            params.append(f'{{{cxx_string(op.name + "Result")}, {retorno}, rtl::mfNillable, ""}}')
            external = cxx_string(op.name) if self.interface[3] else '""'
            methods.append(f"{{{cxx_string(op.name)}, {external}, {cxx_string(op.name + 'Result')}, "
                           f"rtl::mfOptional | rtl::mfNillable, {first}, {len(params) - first}}}")
        o.append("namespace {")
        o.append("constexpr rtl::TParamRow parametros[] = {")
        o.extend(f"    {row}," for row in params)
        o.append("};")
        o.append("constexpr rtl::TMethodRow metodos[] = {")
        o.extend(f"    {row}," for row in methods)
        o.append("};")
        o.append(f"constexpr rtl::TInterfaceTable interface_{{{cxx_string(name)}, {cxx_string(self.interface[2])}, "
                 f"&{name}::Info, metodos, parametros}};")
        o.append("} // namespace")
        o.append("")
        o.append("void RegistraInterface(rtl::TSoapRegistries& r, const Espacos& ns) {")
        o.append(self.spaces_decl(used))
        o.append(f'    r.Invokable.RegisterInterface(interface_, espacos, ns.Alvo, "utf-8", '
                 f'ns.Alvo + {cxx_string(name + "/%operationName%")}, rtl::ioDocument | rtl::ioLiteral);')
        o.append("}")
        return "\n".join(o)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--namespace", required=True)
    ap.add_argument("--unit", required=True)
    ap.add_argument("--header", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--include", required=True)
    # An earlier unit whose types this one shares: its C++ namespace, its header, its tables.
    ap.add_argument("--uses", nargs="+", action="append", default=[])
    ap.add_argument("tables", nargs="+")
    a = ap.parse_args()
    try:
        used = []
        for anterior in a.uses:
            if len(anterior) < 3:
                refuse(("--uses", 0), "an earlier unit needs its namespace, its header and its tables")
            u = parse(anterior[2:])
            u.ns_cpp, u.header = anterior[0], anterior[1]
            resolve(u, list(used))
            used.append(u)
        unit = parse(a.tables)
        unit.ns_cpp = a.namespace
        if unit.interface is None and not unit.services:
            refuse((a.tables[0], 1), "no interface declared")
        resolve(unit, used)
        check(unit)
        check_closure(unit)
    except Refusal as e:
        print(e, file=sys.stderr)
        return 1
    g = Gen(unit, used)
    for path, text in ((a.header, g.header()), (a.source, g.source(a.include))):
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except FileNotFoundError:
            pass
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
