#!/usr/bin/env python3
"""Writes the seed corpus of the preset reader fuzzer (run from this folder)."""
import os

BASIS = 0xcbf29ce484222325
PRIME = 0x100000001b3


def checksum(data: bytes) -> int:
    h = BASIS
    for b in data:
        h ^= b
        h = (h * PRIME) & 0xFFFFFFFFFFFFFFFF
    return h


def sealed(body: bytes) -> bytes:
    return body + b"end " + format(checksum(body), "016x").encode() + b"\n"


HEADER = b"VOROVI-PRESET 1\nproduct Do2v\nname Warm Vocal\n"
seeds = {
    "minimal": sealed(HEADER + b"params 0\nextras 0\n"),
    "typical": sealed(HEADER + b"params 3\np threshold 3f000000\np ratio 3e800000\np mix 3f800000\nextras 0\n"),
    "extras": sealed(HEADER + b"params 1\np a bf800000\nextras 3\nx note \\n\\r\\\\\\x01\\x7f\xe9 ok\nx empty \nx A-Z_0.9 text\n"),
    "leading-zeros": sealed(b"VOROVI-PRESET 000001\nproduct Do2v\nname N\nparams 0002\np a 00000000\np b 00000001\nextras 00\n"),
    "utf8-name": sealed(b"VOROVI-PRESET 1\nproduct Do2v\nname \xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb8\nparams 0\nextras 0\n"),
    "other-product": sealed(b"VOROVI-PRESET 1\nproduct Xy1z\nname Other\nparams 0\nextras 0\n"),
    "newer-version": sealed(b"VOROVI-PRESET 2\nproduct Do2v\nname Future\nparams 0\nextras 0\n"),
    "crlf": sealed(HEADER + b"params 0\nextras 0\n").replace(b"\n", b"\r\n"),
    "bad-checksum": HEADER + b"params 0\nextras 0\nend 0000000000000000\n",
    "truncated": HEADER + b"params 2\np a 3f80",
    "header-only": HEADER,
    "duplicate-id": sealed(HEADER + b"params 2\np a 00000000\np a 3f800000\nextras 0\n"),
    "bad-escape": sealed(HEADER + b"params 0\nextras 1\nx k a\\tb\n"),
}
os.makedirs("corpus", exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join("corpus", name + ".kvpreset"), "wb") as f:
        f.write(data)
