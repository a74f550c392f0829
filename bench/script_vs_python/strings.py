def main():
    for n in range(1, 2001):
        s = ''
        for i in range(1, 41):
            s = s + str(i)
    return s
