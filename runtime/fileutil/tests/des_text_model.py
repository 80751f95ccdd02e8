#!/usr/bin/env python3
"""A model of the text encoder's block transform, written apart from the C++.

Reads lines "<key hex> <block hex>" (16 digits each) on standard input and
writes "<reverse> <forward>" per line: the block transformed with the round
keys in reverse order (the encoder's) and in forward order. Blocks and keys
are little-endian 64-bit integers, so bit n of the encoder's numbering is
the integer's bit n-1.
"""
import sys

IP = [58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
      62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
      57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35, 27, 19, 11, 3,
      61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7]
IP_INV = [IP.index(n) + 1 for n in range(1, 65)]
E = [32, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
     16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1]
P = [16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18, 31, 10,
     2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25]
PC1 = [57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18,
       10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
       63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22,
       14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4]
PC2 = [14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10, 23, 19, 12, 4, 26, 8, 16, 7, 27, 20, 13, 2,
       41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32]
SHIFTS = [1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1]
SBOXES = [
    "14 4 13 1 2 15 11 8 3 10 6 12 5 9 0 7 0 15 7 4 14 2 13 1 10 6 12 11 9 5 3 8 "
    "4 1 14 8 13 6 2 11 15 12 9 7 3 10 5 0 15 12 8 2 4 9 1 7 5 11 3 14 10 0 6 13",
    "15 1 8 14 6 11 3 4 9 7 2 13 12 0 5 10 3 13 4 7 15 2 8 14 12 0 1 10 6 9 11 5 "
    "0 14 7 11 10 4 13 1 5 8 12 6 9 3 2 15 13 8 10 1 3 15 4 2 11 6 7 12 0 5 14 9",
    "10 0 9 14 6 3 15 5 1 13 12 7 11 4 2 8 13 7 0 9 3 4 6 10 2 8 5 14 12 11 15 1 "
    "13 6 4 9 8 15 3 0 11 1 2 12 5 10 14 7 1 10 13 0 6 9 8 7 4 15 14 3 11 5 2 12",
    "7 13 14 3 0 6 9 10 1 2 8 5 11 12 4 15 13 8 11 5 6 15 0 3 4 7 2 12 1 10 14 9 "
    "10 6 9 0 12 11 7 13 15 1 3 14 5 2 8 4 3 15 0 6 10 1 13 8 9 4 5 11 12 7 2 14",
    "2 12 4 1 7 10 11 6 8 5 3 15 13 0 14 9 14 11 2 12 4 7 13 1 5 0 15 10 3 9 8 6 "
    "4 2 1 11 10 13 7 8 15 9 12 5 6 3 0 14 11 8 12 7 1 14 2 13 6 15 0 9 10 4 5 3",
    "12 1 10 15 9 2 6 8 0 13 3 4 14 7 5 11 10 15 4 2 7 12 9 5 6 1 13 14 0 11 3 8 "
    "9 14 15 5 2 8 12 3 7 0 4 10 1 13 11 6 4 3 2 12 9 5 15 10 11 14 1 7 6 0 8 13",
    "4 11 2 14 15 0 8 13 3 12 9 7 5 10 6 1 13 0 11 7 4 9 1 10 14 3 5 12 2 15 8 6 "
    "1 4 11 13 12 3 7 14 10 15 6 8 0 5 9 2 6 11 13 8 1 4 10 7 9 5 0 15 14 2 3 12",
    "13 2 8 4 6 15 11 1 10 9 3 14 5 0 12 7 1 15 13 8 10 3 7 4 12 5 6 11 0 14 9 2 "
    "7 11 4 1 9 12 14 2 0 6 10 13 15 3 5 8 2 1 14 7 4 10 8 13 15 12 9 0 3 5 6 11",
]
S = [[int(v) for v in box.split()] for box in SBOXES]

# The encoder's two changed entries.
PC1_ENC = PC1[:7] + [9] + PC1[8:]
E_ENC = E[:32] + [20] + E[33:]


def bit(value, n):
    return (value >> (n - 1)) & 1


def round_keys(key):
    c = [bit(key, n) for n in PC1_ENC[:28]]
    d = [bit(key, n) for n in PC1_ENC[28:]]
    keys = []
    for shift in SHIFTS:
        c = c[shift:] + c[:shift]
        d = d[shift:] + d[:shift]
        # c[i] is position i+1; PC-2 entry m reads position 29-m of C or 57-m of D.
        keys.append([c[28 - m] if m <= 28 else d[56 - m] for m in PC2])
    return keys


def feistel(r, k):
    e = [r[n - 1] for n in E_ENC]
    x = [e[t] ^ k[47 - t] for t in range(48)]
    y = []
    for b in range(8):
        six = list(reversed(x[6 * b:6 * b + 6]))
        row = six[0] * 2 + six[5]
        col = six[1] * 8 + six[2] * 4 + six[3] * 2 + six[4]
        y.append(S[b][row * 16 + col])
    f = []
    for p in P:
        s = p - 1
        f.append(0 if s % 6 >= 4 else (y[s // 6] >> (s % 6)) & 1)
    return f


def transform(block, key, forward):
    keys = round_keys(key)
    order = keys if forward else keys[::-1]
    w = [bit(block, n) for n in IP]
    left, right = w[:32], w[32:]
    for k in order:
        left, right = right, [a ^ b for a, b in zip(left, feistel(right, k))]
    pre = right + left
    out = 0
    for i, n in enumerate(IP_INV):
        out |= pre[n - 1] << i
    return out


def le_int(hex_text):
    return int.from_bytes(bytes.fromhex(hex_text), "little")


def le_hex(value):
    return value.to_bytes(8, "little").hex()


for line in sys.stdin:
    if not line.strip():
        continue
    key_hex, block_hex = line.split()
    key, block = le_int(key_hex), le_int(block_hex)
    print(le_hex(transform(block, key, False)), le_hex(transform(block, key, True)))
