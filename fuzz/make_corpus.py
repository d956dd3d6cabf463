#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the kernel fuzzer into fuzz/corpus/,
and those of the file readers' fuzzers into fuzz/corpus-data_file/ and
fuzz/corpus-net_file/.

The byte format is the one fuzz/kernel_fuzz.cpp reads: an opcode byte, then its
arguments. Rerun after changing the format; libFuzzer finds everything else.
"""
import pathlib
import zlib

SEED, NEURON, LAYER, DEFAULT, NET, CREATE, MODNET, PUT, UPDATE, COPY, EDIT = range(11)
# What EDIT writes: a layer's count, its last neuron off, a copy of a neuron on,
# a neuron's count, the size of its weight vector.
LAYER_COUNT, POP_NEURON, PUSH_NEURON, NEURON_COUNT, RESIZE_WEIGHTS = range(5)

# Sizes: 0..127 as themselves, then these.
INT_MIN, INT_MAX, INT_MIN1, INT_MAX1, SQRT_LIMIT, TWO_16, TWO_30, RAW = 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xFF


def neg(n):  # -1 ... -112
    return 0x7F + n


# Values: 0x40 + 16 * v for small exact v, then these.
def val(v):  # -4 ... 3.9375
    b = 0x40 + int(v * 16)
    assert 0 <= b <= 0x7F and (b - 0x40) / 16 == v, v
    return b


PZERO, NZERO, PINF, NINF, QNAN, NQNAN, SNAN, SNAN_FULL = range(0x80, 0x88)
DENORM_MIN, NDENORM_MIN, DENORM_MAX, FLT_MIN, FLT_MAX, NFLT_MAX = range(0x88, 0x8E)
BIG, NBIG, BELOW_ONE = 0x8E, 0x8F, 0x90
EXP_LIMITS = list(range(0x91, 0x97))  # +-88.72, +-709.8, +-745.2
HUNDRED, MINUS_800 = 0x97, 0x98

# Vector lengths, relative to what the kernel wants.
EXACT, SHORT, LONG, EMPTY = 0, 1, 2, 3


def length(n):
    return n + 4


def vec(mode, *values, pool=False):
    """A vector: read value by value, or (pool) cycled from the given values."""
    return [mode, len(values) if pool else 0, *values]


SEEDS = {
    "default-net": [DEFAULT],
    "seed-state": [SEED, 0x78, 0x56, 0x34, 0x12, DEFAULT, UPDATE, *vec(EXACT, val(1), val(-1))],
    "seed-zero": [SEED, 0, 0, 0, 0, NET, 2, 2, 1, 3],
    "neuron-zero": [NEURON, 0],
    "neuron-minus-one": [NEURON, neg(1)],
    "neuron-negative": [NEURON, neg(5), NEURON, INT_MIN, NEURON, INT_MIN1],
    "neuron-int-max": [NEURON, INT_MAX, NEURON, INT_MAX1],
    "neuron-large": [NEURON, 100],
    "layer-small": [LAYER, 3, 2, LAYER, 1, 0],
    "layer-empty": [LAYER, 0, 5, LAYER, neg(3), INT_MAX, LAYER, INT_MIN, INT_MIN],
    "layer-negative-inputs": [LAYER, 2, neg(5), LAYER, 4, neg(1)],
    "layer-int-max-inputs": [LAYER, 2, INT_MAX],
    "layer-int-max-both": [LAYER, INT_MAX, INT_MAX],
    "net-4-1-1-5": [NET, 4, 1, 1, 5, UPDATE, *vec(EXACT, val(1), val(2), val(-3), val(0.5))],
    "net-2-2-3-4": [NET, 2, 2, 3, 4, UPDATE, *vec(EXACT, val(0.25), val(-0.75))],
    "net-hidden-zero": [NET, 2, 2, 0, 3, UPDATE, *vec(EXACT, val(1), val(1))],
    "net-hidden-negative": [NET, 2, 2, neg(1), 3, UPDATE, *vec(EXACT, val(1), val(1)),
                            PUT, *vec(length(5), val(1), pool=True)],
    "net-no-outputs": [NET, 2, 0, 1, 3, UPDATE, *vec(EXACT, val(1), val(2))],
    "net-no-inputs": [NET, 0, 2, 1, 3, UPDATE, *vec(EXACT), UPDATE, *vec(LONG, val(1))],
    "net-empty-hidden": [NET, 2, 2, 1, 0, UPDATE, *vec(EXACT, val(3), val(-3))],
    "net-negative-width": [NET, 2, 2, 2, neg(3), UPDATE, *vec(EXACT, val(1), val(1))],
    "net-ones": [NET, 1, 1, 1, 1, PUT, *vec(EXACT, val(1), pool=True), UPDATE, *vec(EXACT, val(2))],
    "net-refused-inputs": [NET, INT_MAX, 1, 1, 1],
    "net-refused-square": [NET, 1, 1, 3, SQRT_LIMIT, NET, 1, INT_MAX, 1, INT_MAX],
    "net-refused-depth": [NET, 1, 1, INT_MAX, 1],
    "net-free-extremes": [NET, INT_MAX, INT_MIN, INT_MIN, 0, NET, 0, 0, INT_MIN, INT_MIN,
                          NET, INT_MIN, 0, 1, neg(2)],
    "modnet-shallower": [DEFAULT, MODNET, 2, 5, 1, 9, UPDATE, *vec(EXACT, val(0.5), val(0.5))],
    "modnet-walk-past": [DEFAULT, MODNET, 2, 2, INT_MAX, 3, UPDATE, *vec(EXACT, val(1), val(1)),
                         PUT, *vec(EXACT, val(0.5), pool=True)],
    "modnet-extremes": [DEFAULT, MODNET, INT_MIN, INT_MAX, INT_MIN, INT_MAX, UPDATE, *vec(EMPTY),
                        MODNET, neg(1), 0, neg(2), 0],
    "modnet-wider-input": [DEFAULT, MODNET, 3, 2, 2, 3, UPDATE, *vec(EXACT, val(1), val(2), val(3)),
                           MODNET, 1, 2, 2, 3, UPDATE, *vec(EXACT, val(1))],
    "createnet-append": [NET, 2, 1, 1, 2, MODNET, 1, 3, 2, 2, CREATE, MODNET, 1, 3, 4, 2,
                         UPDATE, *vec(EXACT, val(1))],
    "createnet-refused": [DEFAULT, MODNET, INT_MAX, 1, 1, 1, CREATE, MODNET, 1, 1, INT_MAX, 4, CREATE],
    "createnet-over-empty-neurons": [NET, 2, 2, 1, neg(3), CREATE, MODNET, 2, 2, 3, 1, UPDATE, *vec(EXACT, val(1), val(1))],
    "createnet-mismatch": [NET, 3, 2, 1, 4, MODNET, 5, 1, 1, 2, CREATE, MODNET, 3, 1, 3, 2,
                           UPDATE, *vec(EXACT, val(1), val(1), val(1))],
    "put-zeros": [DEFAULT, PUT, *vec(EXACT, val(0), pool=True), UPDATE, *vec(EXACT, val(3.5), val(-4))],
    "put-short": [DEFAULT, PUT, *vec(SHORT, val(0.5), pool=True)],
    "put-long": [DEFAULT, PUT, *vec(LONG, val(-0.5), val(0.25), pool=True)],
    "put-empty": [DEFAULT, PUT, *vec(EMPTY)],
    "put-nan": [DEFAULT, PUT, *vec(EXACT, QNAN, NQNAN, SNAN, SNAN_FULL, pool=True),
                UPDATE, *vec(EXACT, val(1), val(1))],
    "put-inf": [DEFAULT, PUT, *vec(EXACT, PINF, NINF, val(1), pool=True), UPDATE, *vec(EXACT, val(1), val(-1))],
    "put-denormal": [DEFAULT, PUT, *vec(EXACT, DENORM_MIN, NDENORM_MIN, DENORM_MAX, FLT_MIN, NZERO, pool=True),
                     UPDATE, *vec(EXACT, DENORM_MIN, DENORM_MAX)],
    "put-huge": [DEFAULT, PUT, *vec(EXACT, FLT_MAX, NFLT_MAX, BIG, NBIG, pool=True),
                 UPDATE, *vec(EXACT, FLT_MAX, NFLT_MAX)],
    "put-raw-bits": [DEFAULT, PUT, *vec(EXACT, 0xFF, 0x01, 0x00, 0xC0, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, pool=True)],
    "update-wrong-length": [DEFAULT, UPDATE, *vec(SHORT, val(1)), UPDATE, *vec(LONG, val(1), pool=True),
                            UPDATE, *vec(EMPTY), UPDATE, *vec(length(100), val(1), pool=True)],
    "update-nan": [DEFAULT, UPDATE, *vec(EXACT, QNAN, val(1)), UPDATE, *vec(EXACT, SNAN, NQNAN)],
    "update-inf-times-zero": [NET, 1, 1, 1, 1, PUT, *vec(EXACT, val(0), pool=True), UPDATE, *vec(EXACT, PINF)],
    "update-inf-minus-inf": [NET, 2, 1, 1, 1, PUT, *vec(EXACT, val(1), pool=True), UPDATE, *vec(EXACT, PINF, NINF)],
    "update-saturation": [NET, 1, 1, 1, 1, PUT, *vec(EXACT, val(1), val(0), pool=True),
                          UPDATE, *vec(EXACT, HUNDRED), UPDATE, *vec(EXACT, MINUS_800), UPDATE, *vec(EXACT, BELOW_ONE)],
    "update-exp-limits": [NET, 1, 1, 0, 6, PUT, *vec(EXACT, val(1), val(0), pool=True),
                          UPDATE, *vec(EXACT, EXP_LIMITS[0]), UPDATE, *vec(EXACT, EXP_LIMITS[1]),
                          UPDATE, *vec(EXACT, EXP_LIMITS[2]), UPDATE, *vec(EXACT, EXP_LIMITS[3]),
                          UPDATE, *vec(EXACT, EXP_LIMITS[4]), UPDATE, *vec(EXACT, EXP_LIMITS[5])],
    "net-raw-sizes": [NET, RAW, 0x00, 0x00, 0x01, 0x00, 1, 1, TWO_16, NET, 1, TWO_30, 1, 1,
                      MODNET, RAW, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 1, NET, 0, 1, 2, RAW, 0x00, 0x00, 0x00, 0x80],
    "copy": [DEFAULT, COPY, NET, 2, 2, 3, 4, COPY],
    "edit-output-count": [NET, 2, 2, 1, 3, EDIT, LAYER_COUNT, 1, 1, UPDATE, *vec(EXACT, val(1), val(-1))],
    "edit-layer-count-above": [NET, 2, 2, 1, 3, EDIT, LAYER_COUNT, 0, 7, UPDATE, *vec(EXACT, val(1), val(1))],
    "edit-neuron-count-below": [NET, 2, 2, 1, 3, EDIT, NEURON_COUNT, 0, 0, 2,
                                UPDATE, *vec(EXACT, val(0.5), val(2))],
    "edit-neuron-count-above": [NET, 2, 2, 1, 3, EDIT, NEURON_COUNT, 0, 1, 4,
                                PUT, *vec(EXACT, val(0.25), pool=True), UPDATE, *vec(EXACT, val(1), val(1))],
    "edit-weights-shrink": [NET, 2, 2, 1, 3, EDIT, RESIZE_WEIGHTS, 0, 2, 1, val(0.5),
                            PUT, *vec(EXACT, val(1), pool=True), UPDATE, *vec(EXACT, val(1), val(1))],
    "edit-weights-grow": [NET, 2, 2, 1, 3, EDIT, RESIZE_WEIGHTS, 1, 0, 9, QNAN,
                          UPDATE, *vec(EXACT, val(1), val(-2)), PUT, *vec(EXACT, val(-1), pool=True)],
    "edit-neurons": [NET, 2, 2, 1, 3, EDIT, POP_NEURON, 0, EDIT, PUSH_NEURON, 1, 0,
                     UPDATE, *vec(EXACT, val(3), val(-3))],
    "edit-negative-counts": [DEFAULT, EDIT, NEURON_COUNT, 1, 2, neg(5), EDIT, LAYER_COUNT, 2, neg(1),
                             UPDATE, *vec(EXACT, val(1), val(1)), PUT, *vec(EXACT, val(0.5), pool=True)],
    "mixed": [SEED, 7, 0, 0, 0, NET, 3, 2, 2, 4, PUT, *vec(EXACT, val(0.5), val(-0.25), QNAN, pool=True),
              MODNET, 3, 2, 1, 4, UPDATE, *vec(EXACT, val(1), PINF, val(-2)), COPY, CREATE,
              UPDATE, *vec(EXACT, val(0), val(0), val(0))],
}


# The data readers' inputs: a byte for the format ('0' FANN's, '1' to '4' CSV
# with that many targets), then the file. Real sets' first samples, and
# each way a file is refused.
FANN_DIR = pathlib.Path("/usr/share/doc/libfann-dev/examples/datasets")


def fann_excerpt(name, samples):
    lines = (FANN_DIR / name).read_text().splitlines()
    _, i, o = lines[0].split()
    return f"{samples} {i} {o}\n" + "\n".join(lines[1:1 + 2 * samples]) + "\n"


DATA_SEEDS = {
    "fann-plain": "0" + "2 3 1\n0 0.5 1\n0\n1 -2.25 1e-3\n1\n",
    "fann-crlf-blanks": "0" + "\r\n1 2 2\r\n\t1  2 \r\n\r\n3 4\r\n",
    "fann-odd-numbers": "0" + "1 6 1\n+1 1E2 -0 .5 1e-45 1e-60\n3.4028235e38\n",
    "fann-no-samples": "0" + "0 3 2\n",
    "fann-short-line": "0" + "1 2 1\n1\n1\n",
    "fann-long-line": "0" + "1 2 1\n1 2 3\n1\n",
    "fann-not-number": "0" + "1 2 1\n1 two\n1\n",
    "fann-nan-inf": "0" + "2 2 1\n1 nan\n1\ninf -Infinity\n0\n",
    "fann-out-of-range": "0" + "1 2 1\n1 1e39\n-1e400\n",
    "fann-ends-early": "0" + "3 2 1\n1 2\n1\n3 4",
    "fann-more-than-said": "0" + "1 2 1\n1 2\n1\n3 4\n5\n",
    "fann-huge-claim": "0" + "9223372036854775807 2147483647 2147483647\n1 2\n",
    "fann-bad-header": "0" + "2 8\n",
    "fann-nul": "0" + "1 2 1\n1 2\0003\n1\n",
    "fann-empty": "0",
    "fann-too-wide-to-write": "0" + "0 63 26691914",  # read, but too wide for the writers
    "csv-comma": "1" + "1,2,3\n4,5,6\n",
    "csv-header-quoted": "1" + "\"x, mm\",\"y\",\"class\"\n1,2,0\n\"3\", 4 ,1\n",
    "csv-semicolon-decimal-comma": "1" + "x;y;t\n1,5;-2,25;0\n3;4;1\n",
    "csv-two-targets": "2" + "a,b,c,d\n1,2,3,4\n",
    "csv-four-targets": "4" + "1,2,3,4,5\n",
    "csv-ragged": "1" + "1,2,3\n4,5\n6,7,8,9\n",
    "csv-empty-field": "1" + "1,2,3\n4,,6\n",
    "csv-too-few-columns": "3" + "1,2,3\n",
    "csv-not-number": "1" + "a,b,c\nd,e,f\n",
    "csv-unclosed-quote": "1" + "\"a,b,c\n1,2,3\n",
}


def data_seeds():
    seeds = dict(DATA_SEEDS)
    if FANN_DIR.is_dir():
        for name, samples in (("diabetes.train", 20), ("building.train", 8), ("two-spiral.train", 30), ("soybean.train", 4)):
            seeds["real-" + name] = "0" + fann_excerpt(name, samples)
    return {name: text.encode() for name, text in seeds.items()}


def net_text(sizes, weights, meta=(), crc=None):
    """A net file: sizes (I, O, H, P), the weights as text per neuron line."""
    i, o, h, p = sizes
    shape = [(p, i + 1)] + [(p, p + 1)] * (h - 1) + [(o, p + 1)]
    lines = ["quarn-net 1", f"inputs {i}", f"outputs {o}", f"hidden-layers {h}", f"hidden-neurons {p}"]
    lines += [f"meta {k} {v}" for k, v in meta]
    lines.append(f"weights {sum(n * k for n, k in shape)}")
    w = iter(weights)
    for n, k in shape:
        lines.append(f"layer {n} {k}")
        for _ in range(n):
            lines.append(" ".join(next(w) for _ in range(k)))
    body = "".join(line + "\n" for line in lines)
    return body + f"crc32 {zlib.crc32(body.encode()) if crc is None else crc:08x}\n"


def cycle(values):
    while True:
        yield from values


def net_seeds():
    odd = cycle(["0.5", "-0", "1e-45", "3.4028235e+38", "-0.1", "0.33333334", "16777216", "1", "-1.1754944e-38"])
    small = net_text((1, 1, 1, 1), ["1", "0.5", "-0.25", "3"], [("algorithm", "rprop")])
    seeds = {
        "small": small,
        "default-shape": net_text((2, 2, 2, 3), odd, [("trained-on", "xor.train"), ("epochs", "100"), ("empty", "")]),
        "no-hidden-layers": net_text((2, 2, 0, 3), odd),
        "empty-hidden": net_text((2, 2, 1, 0), odd),
        "no-inputs": net_text((0, 2, 1, 3), odd),
        "deep": net_text((3, 2, 5, 2), odd, [("note", "UTF-8 \u00e9 and spaces  ")]),
        "crlf": small.replace("\n", "\r\n"),
        "empty": "",
        "not-a-net": "2 8 1\n0 1\n",
        "newer": small.replace("quarn-net 1", "quarn-net 2"),
        "truncated": small[:len(small) // 2],
        "no-checksum": small[:small.index("crc32")],
        "corrupted": small.replace("1 0.5", "1 0.6"),
        "wrong-count": small.replace("weights 4", "weights 5"),
        "nan-weight": small.replace("1 0.5", "1 nan"),
        "negative-size": small.replace("inputs 1", "inputs -1"),
        "huge-sizes": small.replace("hidden-neurons 1", "hidden-neurons 2147483647"),
        "many-layers": small.replace("hidden-layers 1", "hidden-layers 65535"),
        "bad-meta": small.replace("meta algorithm", "meta Algorithm"),
        "trailing": small + "\n1 2\n",
    }
    return {name: text.encode() for name, text in seeds.items()}


def write(folder, seeds):
    out = pathlib.Path(__file__).resolve().parent / folder
    out.mkdir(exist_ok=True)
    for old in out.iterdir():
        old.unlink()
    for name, data in seeds.items():
        (out / name).write_bytes(data)
    print(f"wrote {len(seeds)} seeds to {out}")


def main():
    for name, data in SEEDS.items():
        assert all(0 <= b <= 0xFF for b in data), name
    write("corpus", {name: bytes(data) for name, data in SEEDS.items()})
    write("corpus-data_file", data_seeds())
    write("corpus-net_file", net_seeds())


if __name__ == "__main__":
    main()
