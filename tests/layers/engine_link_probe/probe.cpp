// An engine file; the probe only configures.
