"""Facts of a drawn survey in a DXF file, read with ezdxf (independent of the
program's own reader), one a line:
  "count TYPE LAYER N"        model-space entities by type and layer
  "vertex LAYER X Y Z"        the first vertex of each polyline
  "insert LAYER NAME X Y XS"  each block insert: block, point, x scale
  "text LAYER VALUE|X Y"      each text, its value and insertion point
Usage: drawn_facts.py FILE.dxf
"""
import sys
from collections import Counter

import ezdxf


def main(path):
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    counts = Counter((e.dxftype(), e.dxf.layer) for e in msp)
    for (kind, layer), n in sorted(counts.items()):
        print(f"count {kind} {layer} {n}")
    for e in msp:
        layer = e.dxf.layer
        if e.dxftype() == "LWPOLYLINE":
            x, y = e.get_points("xy")[0]
            print(f"vertex {layer} {x:.3f} {y:.3f} {e.dxf.elevation:.3f}")
        elif e.dxftype() == "POLYLINE":
            p = e.vertices[0].dxf.location
            print(f"vertex {layer} {p.x:.3f} {p.y:.3f} {p.z:.3f}")
        elif e.dxftype() == "INSERT":
            p = e.dxf.insert
            print(f"insert {layer} {e.dxf.name} {p.x:.3f} {p.y:.3f} {e.dxf.xscale:.3f}")
        elif e.dxftype() == "TEXT":
            p = e.dxf.get("align_point", e.dxf.insert)  # the justified point when there is one
            print(f"text {layer} {e.dxf.text}|{p.x:.3f} {p.y:.3f}")


if __name__ == "__main__":
    main(sys.argv[1])
