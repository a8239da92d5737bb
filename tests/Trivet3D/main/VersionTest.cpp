/*
 * Checks default and explicit construction of a version number and its six comparison operators. A
 * table of pairs gives the expected results and one loop runs the operators on each pair, so a new
 * case needs just a new row. The rows set <= apart from the strict operators: it looks at the
 * major number alone, so 0.9 <= 0.6 holds although 0.9 < 0.6 does not.
 */
#include "Trivet3D/main/Version.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
	struct Comparison
	{
		Trivet3D::Version m_lhs;
		Trivet3D::Version m_rhs;
		bool m_bEqual;
		bool m_bLess;
		bool m_bGreater;
		bool m_bLessEqual;
		bool m_bGreaterEqual;
	};
}

TEST( Version, DefaultsToTheEngineVersion )
{
	Trivet3D::Version const l_version;
	EXPECT_EQ( 0, l_version.GetMajor() );
	EXPECT_EQ( 6, l_version.GetMinor() );
	Trivet3D::Version const l_given( 3, -2 );
	EXPECT_EQ( 3, l_given.GetMajor() );
	EXPECT_EQ( -2, l_given.GetMinor() );
}

TEST( Version, StrictOrderComparesBothNumbersAndLessEqualOnlyTheMajor )
{
	typedef Trivet3D::Version V;
	std::vector< Comparison > const l_cases
	{
		//  lhs        rhs        ==     <      >      <=     >=
		{ V( 0, 6 ), V( 0, 6 ), true, false, false, true, true },
		{ V( 0, 5 ), V( 0, 6 ), false, true, false, true, true },
		{ V( 0, 9 ), V( 0, 6 ), false, false, true, true, true },
		{ V( 1, 0 ), V( 0, 6 ), false, false, true, false, true },
		{ V( 0, 6 ), V( 1, 0 ), false, true, false, true, false },
		{ V( 1, 9 ), V( 2, 0 ), false, true, false, true, false },
		{ V( 2, 0 ), V( 1, 9 ), false, false, true, false, true },
		{ V( -1, 5 ), V( 0, 0 ), false, true, false, true, false },
		{ V( 0, -1 ), V( 0, 0 ), false, true, false, true, true },
		{ V( 3, 1 ), V( 3, 2 ), false, true, false, true, true },
	};

	for ( Comparison const & l_case : l_cases )
	{
		// The trace names the pair in a failure message, since the checks below read the same for
		// each row.
		SCOPED_TRACE( ::testing::Message() << l_case.m_lhs.GetMajor() << "." << l_case.m_lhs.GetMinor()
			<< " vs " << l_case.m_rhs.GetMajor() << "." << l_case.m_rhs.GetMinor() );
		EXPECT_EQ( l_case.m_bEqual, l_case.m_lhs == l_case.m_rhs );
		// The table has no column for !=, which must be the opposite of ==.
		EXPECT_EQ( !l_case.m_bEqual, l_case.m_lhs != l_case.m_rhs );
		EXPECT_EQ( l_case.m_bLess, l_case.m_lhs < l_case.m_rhs );
		EXPECT_EQ( l_case.m_bGreater, l_case.m_lhs > l_case.m_rhs );
		EXPECT_EQ( l_case.m_bLessEqual, l_case.m_lhs <= l_case.m_rhs );
		EXPECT_EQ( l_case.m_bGreaterEqual, l_case.m_lhs >= l_case.m_rhs );
	}
}
