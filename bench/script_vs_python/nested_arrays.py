def main():
    a = list(range(256))
    result = 0
    for n in range(1, 301):
        for i in range(256):
            v = a[i]
            a[i] = v + n
            result = result + v
    return result
