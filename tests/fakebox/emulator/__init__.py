"""Emulated Enigma1/Enigma2 receiver for the tests and the demo."""
