#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
"""Runs one end-to-end check of Zunpo on a private X display:

    e2e.py SCENARIO --program BUILD/zunpo --xprobe BUILD/xprobe
           --pictures assets/pictures --sounds BUILD --artifacts DIR [--scale S] [--prefix P]

Exit status 0 when every check passed; otherwise the reason is printed and
the screenshots and logs stay in the artefacts folder."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import scenarios  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(scenarios.SCENARIOS))
    parser.add_argument("--program", required=True)
    parser.add_argument("--xprobe", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--sounds", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--scale", type=float)
    parser.add_argument("--prefix")
    args = parser.parse_args()
    body = scenarios.SCENARIOS[args.scenario]
    name = args.scenario + (f"-{args.scale:g}" if args.scale else "")

    def run(session):
        ctx = scenarios.Context(session, args)
        if args.scale:
            body(ctx, args.scale)
        else:
            body(ctx)

    harness.run(name, args.artifacts, run)


if __name__ == "__main__":
    main()
