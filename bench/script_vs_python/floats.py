def main():
    s = 0.0
    for i in range(1, 300001):
        x = float(i % 1000)
        s = s + x * 0.5 - x / 4.0
        if s > 1000.0:
            s = s - 1000.0
    return s
