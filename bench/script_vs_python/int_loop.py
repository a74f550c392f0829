def main():
    result = 0
    for i in range(1, 1000001):
        result = result + i * i
    return result
