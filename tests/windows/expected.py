"""What the clerk and a screen reader meet in the program, written once for every drive: the
windows' titles, the captions, Ann's and Bob's rentals with the figures, lines and totals they
give, and the messages the program has screen readers speak."""

from dataclasses import dataclass

APPLICATION_ID = "io.github.rentalcounter.RentalCounter"
APPLICATION_PATH = "/" + APPLICATION_ID.replace(".", "/")

CUSTOMER = "Customer Information Page"
SUMMARY = "Rental summary"

# The customer window's entry fields and buttons by their captions, in the tab order.
FIELDS = [
    "Customer Name",
    "Customer Address",
    "Car #",
    "Days rented",
    "Odometer beginning reading",
    "Odometer ending reading",
]
BUTTONS = ["Calculate", "Clear", "Exit"]

# The figures, each by the window it is in and the caption that labels and describes it: the
# customer window's results of Calculate and the summary's totals.
RESULTS = [
    (CUSTOMER, "Daily Charge ($39 per day)"),
    (CUSTOMER, "Total mileage"),
    (CUSTOMER, "Mileage charge ($0.35 per mile)"),
    (CUSTOMER, "Total rental charge"),
]
TOTALS = [
    (SUMMARY, "Total Daily Rental Income"),
    (SUMMARY, "Total Mileage Income"),
    (SUMMARY, "Total Rental Income"),
]

# The summary's print area, by its accessible name.
PRINT_AREA = "Recorded invoices"

# The failure messages, in the clerk's words.
DAYS_NOT_A_NUMBER = "Days rented is not a number. Type the number of days, for example 3."


def reading_too_large(which, typed):
    """The message for a reading too large to calculate with, which quotes it isolated."""
    return (f'The odometer {which} reading "\u2066{typed}\u2069" is too large to calculate '
            "with exactly. Type the reading in digits only, for example 12000.")
NOTHING_CALCULATED = "There is no calculated invoice to record yet. Press Calculate first."


@dataclass(frozen=True)
class Rental:
    """A rental as the clerk types it (field caption: text; fields left out stay empty), the
    four figures Calculate shows, and the summary's three totals once it is recorded."""

    typed: dict
    results: tuple
    totals: tuple

    def text_of(self, caption):
        return self.typed.get(caption, "")

    def calculated(self):
        """What screen readers are told at Calculate."""
        return ("Daily charge {}, total mileage {}, mileage charge {}, total rental charge {}"
                .format(*self.results))

    def line(self):
        """The invoice's line as printed in the summary (the print area's text adds " \\n")."""
        return (f"Customer {self.typed['Customer Name']} rented car # {self.typed['Car #']}.  "
                f"Total Invoice: $ {self.results[3]}")

    def printed(self):
        """The print area's text with this line in it."""
        return self.line() + " \n"

    def recorded(self):
        """What screen readers are told once the summary is active after Clear."""
        return (f"{self.line()}. Total daily rental income {self.totals[0]}, "
                f"total mileage income {self.totals[1]}, total rental income {self.totals[2]}")


ANN = Rental(
    typed={
        "Customer Name": "Ann",
        "Customer Address": "12 Harbour Road",
        "Car #": "7",
        "Days rented": "3",
        "Odometer beginning reading": "12000",
        "Odometer ending reading": "12150",
    },
    results=("117", "150", "52.5", "169.5"),
    totals=("117", "52.5", "169.5"),
)

# Bob's rental, after Ann's was recorded: two days, no readings.
BOB = Rental(
    typed={"Customer Name": "Bob", "Car #": "12", "Days rented": "2"},
    results=("78", "0", "0", "78"),
    totals=("195", "52.5", "247.5"),
)
