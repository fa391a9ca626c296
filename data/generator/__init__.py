"""Draws the factory fonts and pictures from geometry alone."""
