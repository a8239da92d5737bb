/*
 * Checks how frame variables turn texts into numbers, store them and report changes. SetValue
 * keeps the text of a valid occurrence, parses it and, when at least part of it is taken, writes
 * the numbers into one contiguous buffer and raises the changed flag. GetValue gives access to one
 * occurrence inside that buffer and GetValues to the whole of it, so several tests write through
 * one and read through the other. Where input may be refused, the value is first filled with known
 * numbers, which then show whether it was overwritten.
 */
#include "Trivet3D/material/CgMatrixFrameVariable.h"
#include "Trivet3D/material/CgOneFrameVariable.h"
#include "Trivet3D/material/CgPointFrameVariable.h"
#include "Trivet3D/material/MatrixFrameVariable.h"
#include "Trivet3D/material/OneFrameVariable.h"
#include "Trivet3D/material/PointFrameVariable.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Trivet3D;

namespace
{
	struct OneCase
	{
		char const * m_szText;
		// A double holds every 32-bit signed or unsigned integer and every float exactly, so one
		// table type serves the three value types without rounding the expected numbers.
		double m_dExpected;
	};

	template< typename T >
	void CheckOneTable( std::vector< OneCase > const & p_cases )
	{
		for ( OneCase const & l_case : p_cases )
		{
			SCOPED_TRACE( std::string( "text \"" ) + l_case.m_szText + "\"" );
			OneFrameVariable< T > l_variable( 1 );
			// A start value other than zero makes the rows that expect 0 meaningful: they pass
			// just when the zero was really written, not when the text was ignored.
			l_variable.GetValue( 0 ) = T( 7 );
			l_variable.SetValue( l_case.m_szText, 0 );
			EXPECT_EQ( l_variable.GetValue( 0 ), T( l_case.m_dExpected ) );
			EXPECT_EQ( l_variable.GetStrValue( 0 ), l_case.m_szText );
			// A one-value text always gives a number, 0 when it has none.
			EXPECT_TRUE( l_variable.IsChanged() );
		}
	}
}

TEST( FrameVariable, IntegerValuesTruncateAndSaturate )
{
	// Numbers are cut towards zero, so "-2.9" gives -2, and values out of range stop at the
	// nearest limit. Reading ends at the first character that does not fit: "0x10" gives the 0
	// before the x. The words "nan" and "inf" are not numbers here and give 0, while "1e400", too
	// large even for a double, still counts as a large number and gives INT_MAX.
	CheckOneTable< int >( {
		{ "-2.9", -2 },
		{ "2.9", 2 },
		{ "+7", 7 },
		{ "12 34", 12 },
		{ "abc", 0 },
		{ "", 0 },
		{ "0x10", 0 },
		{ "nan", 0 },
		{ "inf", 0 },
		{ "2147483647.9", INT_MAX },
		{ "1e20", INT_MAX },
		{ "-1e20", INT_MIN },
		{ "1e400", INT_MAX },
		{ "-2147483648", INT_MIN },
	} );
	// Negative texts are cut and limited as signed numbers, then wrapped modulo 2^32. So "-2.9"
	// becomes -2 and then 4294967294, and "-1e20" stops at -2147483648, which wraps to 2147483648.
	// Positive texts above the range stop at 4294967295.
	CheckOneTable< unsigned int >( {
		{ "-1", 4294967295.0 },
		{ "-2.9", 4294967294.0 },
		{ "3.99", 3 },
		{ "4294967295", 4294967295.0 },
		{ "5e9", 4294967295.0 },
		{ "1e20", 4294967295.0 },
		{ "-1e20", 2147483648.0 },
		{ "word", 0 },
	} );
}

TEST( FrameVariable, FloatValuesReadDecimalFormsOnly )
{
	// Leading blanks are skipped and trailing characters ignored. An exponent without digits is
	// dropped, so "1e+" is 1, and a comma ends the number, so "3,5" is 3. The hexadecimal "0x1p3"
	// gives 0 where the C library's strtof would give 8. Values beyond the float range become the
	// largest finite float of the same sign, not infinity.
	CheckOneTable< float >( {
		{ "2.5", 2.5 },
		{ "  2.5xyz", 2.5 },
		{ "\t-.5e1", -5.0 },
		{ ".5", 0.5 },
		{ "5.", 5.0 },
		{ "1e", 1.0 },
		{ "1e+", 1.0 },
		{ "3,5", 3.0 },
		{ "0x1p3", 0.0 },
		{ "infinity", 0.0 },
		{ "-nan", 0.0 },
		{ "1e39", FLT_MAX },
		{ "-1e39", -FLT_MAX },
	} );
}

TEST( FrameVariable, NumbersIgnoreTheProcessLocale )
{
	char const * l_szPrevious = std::setlocale( LC_NUMERIC, nullptr );
	// The name is copied because a later call to setlocale may overwrite the string it returned.
	std::string l_strPrevious = l_szPrevious ? l_szPrevious : "C";

	if ( !std::setlocale( LC_NUMERIC, "fr_FR.utf8" ) )
	{
		// A failed setlocale leaves the locale unchanged, so nothing has to be restored before
		// skipping.
		GTEST_SKIP() << "no locale with a decimal comma";
	}

	OneFrameVariable< float > l_variable( 1 );
	// Under a decimal comma, a parser that follows the locale would stop at the point and read 2
	// instead of 2.5.
	l_variable.SetValue( "2.5", 0 );
	PointFrameVariable< float, 2 > l_point( 1 );
	l_point.SetValue( "0.25 1.75", 0 );
	// The locale belongs to the whole process, so it is put back as soon as the parsing is done
	// and before the results are checked.
	std::setlocale( LC_NUMERIC, l_strPrevious.c_str() );
	EXPECT_EQ( l_variable.GetValue( 0 ), 2.5f );
	EXPECT_EQ( l_point.GetValue( 0 )[0], 0.25f );
	EXPECT_EQ( l_point.GetValue( 0 )[1], 1.75f );
}

TEST( FrameVariable, DoubleValuesSaturate )
{
	CgOneFrameVariable< double > l_variable( nullptr, 1 );
	l_variable.SetValue( "1e400", 0 );
	EXPECT_EQ( l_variable.GetValue( 0 ), DBL_MAX );
	l_variable.SetValue( "-1e400", 0 );
	EXPECT_EQ( l_variable.GetValue( 0 ), -DBL_MAX );
	l_variable.SetValue( "0.1", 0 );
	EXPECT_EQ( l_variable.GetValue( 0 ), 0.1 );
}

TEST( FrameVariable, PointTextsNeedExactlyNParts )
{
	struct Case
	{
		char const * m_szText;
		bool m_bTaken;
		float m_expected[3];
	};
	// A point is taken whole or not at all. Commas, spaces and tabs separate parts and a run of
	// them counts once, so "1,,2\t3" has three parts, but a blank at either end makes the text
	// refused. A semicolon is no separator, which leaves "1;2;3" as a single part. Each part is
	// then read like a one-value text, so "a b c" is accepted as three zeros.
	std::vector< Case > const l_cases = {
		{ "1, 2, 3", true, { 1, 2, 3 } },
		{ "1,2,3", true, { 1, 2, 3 } },
		{ "1 2 3", true, { 1, 2, 3 } },
		{ "1,,2\t3", true, { 1, 2, 3 } },
		{ "a b c", true, { 0, 0, 0 } },
		{ "1e39 -1e39 nan", true, { FLT_MAX, -FLT_MAX, 0 } },
		{ " 1 2 3", false, {} },
		{ "1 2 3 ", false, {} },
		{ "1 2", false, {} },
		{ "1 2 3 4", false, {} },
		{ "", false, {} },
		{ "1;2;3", false, {} },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( std::string( "text \"" ) + l_case.m_szText + "\"" );
		PointFrameVariable< float, 3 > l_variable( 1 );
		l_variable.GetValue( 0 ) = Trivet::Math::Point< float, 3 >( 9.0f, 8.0f, 7.0f );
		l_variable.SetValue( l_case.m_szText, 0 );
		// A refused text must leave the earlier 9, 8, 7 in place, so the empty expected array of
		// those rows is not used.
		Trivet::Math::Point< float, 3 > l_expected = l_case.m_bTaken ? Trivet::Math::Point< float, 3 >( l_case.m_expected ) : Trivet::Math::Point< float, 3 >( 9.0f, 8.0f, 7.0f );
		EXPECT_EQ( l_variable.GetValue( 0 )[0], l_expected[0] );
		EXPECT_EQ( l_variable.GetValue( 0 )[1], l_expected[1] );
		EXPECT_EQ( l_variable.GetValue( 0 )[2], l_expected[2] );
		EXPECT_EQ( l_variable.GetStrValue( 0 ), l_case.m_szText );
		EXPECT_EQ( l_variable.IsChanged(), l_case.m_bTaken );
	}
}

TEST( FrameVariable, MatrixTextsTakeRowsUpToTheFirstBadOne )
{
	struct Case
	{
		char const * m_szText;
		bool m_bChanged;
		//! Row after row.
		float m_expected[4];
	};
	// Semicolons separate rows, and a wrong number of rows refuses the whole text. Otherwise rows
	// are stored one by one until one is malformed: "1 2; 3 4" keeps 1 and 2, then stops at the
	// second row because of its leading space. The flag is raised once a row has been stored, so
	// "1;3 4", whose first row is already bad, changes nothing.
	std::vector< Case > const l_cases = {
		{ "1 2;3 4", true, { 1, 2, 3, 4 } },
		{ "1,2;3,4", true, { 1, 2, 3, 4 } },
		{ "1 2; 3 4", true, { 1, 2, 8, 8 } },
		{ "1 2;3", true, { 1, 2, 8, 8 } },
		{ "1;3 4", false, { 8, 8, 8, 8 } },
		{ "1 2;3 4;5 6", false, { 8, 8, 8, 8 } },
		{ "1 2 3 4", false, { 8, 8, 8, 8 } },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( std::string( "text \"" ) + l_case.m_szText + "\"" );
		MatrixFrameVariable< float, 2, 2 > l_variable( 1 );
		std::fill_n( l_variable.GetValues(), 4, 8.0f );
		l_variable.SetValue( l_case.m_szText, 0 );
		// Element (row i, column j) is point j, value i.
		EXPECT_EQ( l_variable.GetValue( 0 )[0][0], l_case.m_expected[0] );
		// The first index is the column, so [1][0] is the second number of the first row.
		EXPECT_EQ( l_variable.GetValue( 0 )[1][0], l_case.m_expected[1] );
		EXPECT_EQ( l_variable.GetValue( 0 )[0][1], l_case.m_expected[2] );
		EXPECT_EQ( l_variable.GetValue( 0 )[1][1], l_case.m_expected[3] );
		EXPECT_EQ( l_variable.IsChanged(), l_case.m_bChanged );
		EXPECT_EQ( l_variable.GetStrValue( 0 ), l_case.m_szText );
	}
}

TEST( FrameVariable, MatrixStorageIsColumnMajorAsGlmUploadsIt )
{
	MatrixFrameVariable< float, 2, 2 > l_square( 1 );
	l_square.SetValue( "1 2;3 4", 0 );
	// The text is written row by row but stored column by column: the first column 1, 3 comes
	// first, then 2, 4.
	float const l_expectedSquare[4] = { 1, 3, 2, 4 };
	EXPECT_EQ( 0, std::memcmp( l_square.GetValues(), l_expectedSquare, sizeof( l_expectedSquare ) ) );

	// Two rows by three columns is glm's mat3x2 (three columns of two).
	MatrixFrameVariable< float, 2, 3 > l_wide( 2 );
	l_wide.SetValue( "1 2 3;4 5 6", 1 );
	glm::mat3x2 l_oracle;

	for ( int i = 0; i < 2; ++i )
	{
		for ( int j = 0; j < 3; ++j )
		{
			// Rebuilds the numbers of the text from row and column: row 1, column 2 gives 1 * 3 +
			// 2 + 1 = 6, the last number. glm also takes the column first.
			l_oracle[j][i] = float( i * 3 + j + 1 );
		}
	}

	// The second occurrence lies right after the first, which is all zeros.
	float const l_zeros[6] = {};
	EXPECT_EQ( 0, std::memcmp( l_wide.GetValues(), l_zeros, sizeof( l_zeros ) ) );
	// One occurrence takes 2 * 3 = 6 floats, so the second starts at offset 6.
	EXPECT_EQ( 0, std::memcmp( l_wide.GetValues() + 6, glm::value_ptr( l_oracle ), sizeof( float ) * 6 ) );
	// The matrix of an occurrence is a view that points into the variable's buffer and does not
	// own its numbers.
	EXPECT_FALSE( l_wide.GetValue( 1 ).OwnsCoords() );
	EXPECT_EQ( l_wide.GetValue( 1 ).ptr(), l_wide.GetValues() + 6 );

	MatrixFrameVariable< float, 4, 3 > l_tall( 1 );
	l_tall.SetValue( "1 2 3;4 5 6;7 8 9;10 11 12", 0 );
	// In glm the columns are named first, so four rows by three columns is mat3x4. A tall matrix
	// catches a mix-up of the two sizes that a square one would hide.
	glm::mat3x4 l_tallOracle;

	for ( int i = 0; i < 4; ++i )
	{
		for ( int j = 0; j < 3; ++j )
		{
			l_tallOracle[j][i] = float( i * 3 + j + 1 );
		}
	}

	EXPECT_EQ( 0, std::memcmp( l_tall.GetValues(), glm::value_ptr( l_tallOracle ), sizeof( float ) * 12 ) );
}

TEST( FrameVariable, ViewsAndBufferAreOneStorage )
{
	PointFrameVariable< int, 3 > l_points( 3 );
	l_points.SetValue( "1 2 3", 0 );
	l_points.SetValue( "4 5 6", 2 );
	// Value 2 of point 1 lies at 1 * 3 + 2 = 5 in the buffer, where the expected array has 42. The
	// zeros before it show that the rest of point 1 was left alone.
	l_points.GetValue( 1 )[2] = 42;
	int const l_expected[9] = { 1, 2, 3, 0, 0, 42, 4, 5, 6 };
	EXPECT_EQ( 0, std::memcmp( l_points.GetValues(), l_expected, sizeof( l_expected ) ) );
	// The same storage in the other direction: index 7 is 2 * 3 + 1, so the write appears as value
	// 1 of point 2.
	l_points.GetValues()[7] = -5;
	EXPECT_EQ( l_points.GetValue( 2 )[1], -5 );

	OneFrameVariable< unsigned int > l_ones( 4 );
	l_ones.SetValue( "3", 3 );
	EXPECT_EQ( l_ones.GetValues()[3], 3u );
	EXPECT_EQ( &l_ones.GetValue( 3 ), l_ones.GetValues() + 3 );

	// An occurrence beyond the count is ignored.
	PointFrameVariable< float, 2 > l_single( 1 );
	l_single.SetValue( "1 2", 5 );
	EXPECT_FALSE( l_single.IsChanged() );
	// Reading the text of such an occurrence gives an empty string.
	EXPECT_EQ( l_single.GetStrValue( 5 ), "" );
}

TEST( FrameVariable, NewVariablesAreZeroAndUnchanged )
{
	MatrixFrameVariable< float, 4, 4 > l_matrix( 3 );
	PointFrameVariable< unsigned int, 4 > l_point( 2 );
	CgMatrixFrameVariable< double, 3, 2 > l_cg( nullptr, 2 );
	EXPECT_FALSE( l_matrix.IsChanged() );
	EXPECT_FALSE( l_point.IsChanged() );
	EXPECT_FALSE( l_cg.IsChanged() );
	EXPECT_EQ( l_matrix.GetName(), "" );
	EXPECT_EQ( l_matrix.GetOccurrences(), 3u );

	// The counts cover the whole buffer, occurrences times size: 3 * 16 here, then 2 * 4 for the
	// points and 2 * 3 * 2 for the Cg matrices.
	for ( int i = 0; i < 48; ++i )
	{
		EXPECT_EQ( l_matrix.GetValues()[i], 0.0f );
	}

	for ( int i = 0; i < 8; ++i )
	{
		EXPECT_EQ( l_point.GetValues()[i], 0u );
	}

	for ( int i = 0; i < 12; ++i )
	{
		EXPECT_EQ( l_cg.GetValues()[i], 0.0 );
	}

	EXPECT_EQ( l_cg.GetParameter(), nullptr );
	EXPECT_EQ( l_cg.GetProgram(), nullptr );
}

TEST( FrameVariable, TypeCodesAndTypeNames )
{
	struct Case
	{
		std::shared_ptr< FrameVariable > m_pVariable;
		FrameVariable::eTYPE m_eType;
		char const * m_szTypeName;
	};
	// The code depends on the shape and not on the number type, which the type name tells apart. A
	// single value is 0 and a point of N values is N, so a one-value point, 1, differs from a
	// single value. A matrix of R rows and C columns is 6 + (R - 2) * 3 + (C - 2): 4 by 3 gives 6
	// + 6 + 1 = 13.
	std::vector< Case > const l_cases = {
		{ std::make_shared< OneFrameVariable< int > >( 1 ), FrameVariable::eTYPE( 0 ), "int" },
		{ std::make_shared< OneFrameVariable< unsigned int > >( 1 ), FrameVariable::eTYPE( 0 ), "unsigned int" },
		{ std::make_shared< OneFrameVariable< float > >( 1 ), FrameVariable::eTYPE( 0 ), "float" },
		{ std::make_shared< PointFrameVariable< unsigned int, 1 > >( 1 ), FrameVariable::eTYPE( 1 ), "unsigned int" },
		{ std::make_shared< PointFrameVariable< int, 3 > >( 1 ), FrameVariable::eTYPE( 3 ), "int" },
		{ std::make_shared< PointFrameVariable< float, 4 > >( 1 ), FrameVariable::eTYPE( 4 ), "float" },
		{ std::make_shared< MatrixFrameVariable< float, 2, 2 > >( 1 ), FrameVariable::eTYPE( 6 ), "float" },
		{ std::make_shared< MatrixFrameVariable< float, 2, 4 > >( 1 ), FrameVariable::eTYPE( 8 ), "float" },
		{ std::make_shared< MatrixFrameVariable< float, 3, 2 > >( 1 ), FrameVariable::eTYPE( 9 ), "float" },
		{ std::make_shared< MatrixFrameVariable< float, 3, 4 > >( 1 ), FrameVariable::eTYPE( 11 ), "float" },
		{ std::make_shared< MatrixFrameVariable< float, 4, 2 > >( 1 ), FrameVariable::eTYPE( 12 ), "float" },
		{ std::make_shared< MatrixFrameVariable< float, 4, 4 > >( 1 ), FrameVariable::eTYPE( 14 ), "float" },
		{ std::make_shared< CgOneFrameVariable< double > >( nullptr, 1 ), FrameVariable::eTYPE( 0 ), "double" },
		{ std::make_shared< CgPointFrameVariable< double, 2 > >( nullptr, 1 ), FrameVariable::eTYPE( 2 ), "double" },
		{ std::make_shared< CgPointFrameVariable< float, 1 > >( nullptr, 1 ), FrameVariable::eTYPE( 1 ), "float" },
		{ std::make_shared< CgMatrixFrameVariable< double, 4, 3 > >( nullptr, 1 ), FrameVariable::eTYPE( 13 ), "double" },
		{ std::make_shared< CgMatrixFrameVariable< float, 3, 3 > >( nullptr, 1 ), FrameVariable::eTYPE( 10 ), "float" },
	};

	for ( std::size_t i = 0; i < l_cases.size(); ++i )
	{
		SCOPED_TRACE( "case " + std::to_string( i ) );
		EXPECT_EQ( l_cases[i].m_pVariable->GetType(), l_cases[i].m_eType );
		EXPECT_EQ( l_cases[i].m_pVariable->GetTypeName(), l_cases[i].m_szTypeName );
	}
}

TEST( FrameVariable, ChangedFlagFollowsTextsAndBackEnds )
{
	PointFrameVariable< float, 2 > l_variable( 1 );
	l_variable.SetValue( "1 2 3", 0 );
	EXPECT_FALSE( l_variable.IsChanged() );
	l_variable.SetValue( "1 2", 0 );
	EXPECT_TRUE( l_variable.IsChanged() );
	// The flag stays up until it is cleared explicitly, and the refused text that follows must not
	// raise it again.
	l_variable.SetChanged( false );
	EXPECT_FALSE( l_variable.IsChanged() );
	// The text of a refused value is kept all the same.
	l_variable.SetValue( "5", 0 );
	EXPECT_FALSE( l_variable.IsChanged() );
	EXPECT_EQ( l_variable.GetStrValue( 0 ), "5" );
	EXPECT_EQ( l_variable.GetValue( 0 )[1], 2.0f );
}

TEST( FrameVariable, CopiesShareNothing )
{
	MatrixFrameVariable< float, 3, 3 > l_source( 2 );
	l_source.SetName( "u_rotation" );
	l_source.SetValue( "1 2 3;4 5 6;7 8 9", 1 );
	MatrixFrameVariable< float, 3, 3 > l_copy( l_source );
	EXPECT_EQ( l_copy.GetName(), "u_rotation" );
	EXPECT_TRUE( l_copy.IsChanged() );
	EXPECT_EQ( l_copy.GetStrValue( 1 ), "1 2 3;4 5 6;7 8 9" );
	EXPECT_EQ( l_copy.GetOccurrences(), 2u );
	EXPECT_EQ( 0, std::memcmp( l_copy.GetValues(), l_source.GetValues(), sizeof( float ) * 18 ) );
	EXPECT_NE( l_copy.GetValues(), l_source.GetValues() );
	// The copy's views must point into its own buffer, the second one at 1 * 9 floats. A view
	// still aimed at the source would pass the comparison of contents above and fail here.
	EXPECT_EQ( l_copy.GetValue( 1 ).ptr(), l_copy.GetValues() + 9 );

	// Both sides are now changed, so a shared buffer would show up in one of the checks below
	// whichever way it was shared.
	l_copy.GetValue( 1 )[0][0] = 100.0f;
	l_source.SetValue( "0 0 0;0 0 0;0 0 0", 1 );
	EXPECT_EQ( l_source.GetValue( 1 )[0][0], 0.0f );
	EXPECT_EQ( l_copy.GetValue( 1 )[0][0], 100.0f );
	EXPECT_EQ( l_copy.GetValue( 1 )[1][0], 2.0f );
	EXPECT_EQ( l_copy.GetStrValue( 1 ), "1 2 3;4 5 6;7 8 9" );

	// The handles are made from plain integers and are just stored and compared, so no Cg context
	// is needed. A copy carries the handles over unchanged, while the numbers get their own
	// storage.
	CGprogram const l_cgProgram = reinterpret_cast< CGprogram >( 0x1234 );
	CgPointFrameVariable< double, 3 > l_cgSource( l_cgProgram, 1 );
	l_cgSource.SetParameter( reinterpret_cast< CGparameter >( 0x99 ) );
	l_cgSource.SetValue( "1.5 2.5 3.5", 0 );
	CgPointFrameVariable< double, 3 > l_cgCopy( l_cgSource );
	EXPECT_EQ( l_cgCopy.GetProgram(), l_cgProgram );
	EXPECT_EQ( l_cgCopy.GetParameter(), reinterpret_cast< CGparameter >( 0x99 ) );
	l_cgSource.GetValue( 0 )[0] = -1.0;
	EXPECT_EQ( l_cgCopy.GetValue( 0 )[0], 1.5 );

	// Assignment also gives a storage of its own.
	PointFrameVariable< int, 2 > l_assigned( 1 );
	PointFrameVariable< int, 2 > l_other( 3 );
	l_other.SetValue( "4 5", 2 );
	// The target starts with one occurrence and must take over three, so assignment has to replace
	// the buffer and its views as well as copy the numbers.
	l_assigned = l_other;
	EXPECT_EQ( l_assigned.GetOccurrences(), 3u );
	EXPECT_EQ( l_assigned.GetValue( 2 )[1], 5 );
	l_other.GetValue( 2 )[1] = 0;
	EXPECT_EQ( l_assigned.GetValue( 2 )[1], 5 );
	// Occurrence 2 of a two-value point starts at 2 * 2 = 4 in the target's own buffer.
	EXPECT_EQ( l_assigned.GetValue( 2 ).ptr(), l_assigned.GetValues() + 4 );
}
