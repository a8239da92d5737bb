#pragma once

// The fourteen built-in light and material variables a Direct3D 9 program (HLSL or Cg) declares, and the
// checks of its light and material setters, shared by both programs' tests.
#include "Trivet3D/material/FrameVariable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

namespace TrivetTest
{
	namespace BuiltIns
	{
		struct BuiltIn
		{
			char const * m_szName;
			Trivet3D::FrameVariable::eTYPE m_eType;
			unsigned m_uiCount;
		};

		//! Names, types and counts, in the order declared.
		inline BuiltIn const Table[] =
		{
			{ "in_AmbientLight", Trivet3D::FrameVariable::ePoint4, 1 }, { "in_LightsAmbient", Trivet3D::FrameVariable::ePoint4, 8 }, { "in_LightsDiffuse", Trivet3D::FrameVariable::ePoint4, 8 },
			{ "in_LightsSpecular", Trivet3D::FrameVariable::ePoint4, 8 }, { "in_LightsPosition", Trivet3D::FrameVariable::ePoint4, 8 }, { "in_LightsOrientation", Trivet3D::FrameVariable::eMat4x4, 8 },
			{ "in_LightsAttenuation", Trivet3D::FrameVariable::ePoint3, 8 }, { "in_LightsExponent", Trivet3D::FrameVariable::eOne, 8 }, { "in_LightsCutOff", Trivet3D::FrameVariable::eOne, 8 },
			{ "in_MatAmbient", Trivet3D::FrameVariable::ePoint4, 1 }, { "in_MatDiffuse", Trivet3D::FrameVariable::ePoint4, 1 }, { "in_MatEmissive", Trivet3D::FrameVariable::ePoint4, 1 },
			{ "in_MatSpecular", Trivet3D::FrameVariable::ePoint4, 1 }, { "in_MatShininess", Trivet3D::FrameVariable::eOne, 1 },
		};

		//! The stage's variables are the built-ins, each of float elements; p_check does the program's own
		//! checks of each.
		template< class M, class F >
		void ExpectTheBuiltIns( M const & p_variables, F const & p_check )
		{
			EXPECT_EQ( std::size( Table ), p_variables.size() );
			for ( BuiltIn const & l_builtIn : Table )
			{
				SCOPED_TRACE( l_builtIn.m_szName );
				auto l_it = p_variables.find( l_builtIn.m_szName );
				ASSERT_NE( p_variables.end(), l_it );
				EXPECT_EQ( l_builtIn.m_eType, l_it->second->GetType() );
				EXPECT_EQ( "float", std::string( l_it->second->GetTypeName() ) );
				EXPECT_EQ( l_builtIn.m_uiCount, l_it->second->GetOccurrences() );
				p_check( l_builtIn.m_szName, l_it->second );
			}
		}

		//! A light setter writes its element and nothing outside the eight slots; the material setters skip
		//! values equal to the stored ones. P4 and P1 are the program's point and single-float variable classes;
		//! the colour is (0.1, 0.2, 0.3, 1).
		template< class P4, class P1, class P, class M >
		void ExpectTheSettersWrite( P & p_program, M const & p_variables, float const * p_pColour )
		{
			auto l_pDiffuse = std::dynamic_pointer_cast< P4 >( p_variables.at( "in_LightsDiffuse" ) );
			ASSERT_TRUE( l_pDiffuse );
			l_pDiffuse->SetChanged( false );
			p_program.SetLightDiffuse( 2, p_pColour );
			EXPECT_TRUE( l_pDiffuse->IsChanged() );
			EXPECT_FLOAT_EQ( 0.2f, l_pDiffuse->GetValues()[2 * 4 + 1] );
			EXPECT_FLOAT_EQ( 0.0f, l_pDiffuse->GetValues()[1 * 4 + 1] );
			l_pDiffuse->SetChanged( false );
			p_program.SetLightDiffuse( 8, p_pColour );
			p_program.SetLightDiffuse( -1, p_pColour );
			EXPECT_FALSE( l_pDiffuse->IsChanged() );
			auto l_pShininess = std::dynamic_pointer_cast< P1 >( p_variables.at( "in_MatShininess" ) );
			ASSERT_TRUE( l_pShininess );
			p_program.SetMaterialShininess( 4.0f );
			EXPECT_TRUE( l_pShininess->IsChanged() );
			l_pShininess->SetChanged( false );
			p_program.SetMaterialShininess( 4.0f );
			EXPECT_FALSE( l_pShininess->IsChanged() );
			auto l_pMatDiffuse = std::dynamic_pointer_cast< P4 >( p_variables.at( "in_MatDiffuse" ) );
			ASSERT_TRUE( l_pMatDiffuse );
			p_program.SetMaterialDiffuse( p_pColour );
			EXPECT_FLOAT_EQ( 0.3f, l_pMatDiffuse->GetValues()[2] );
			l_pMatDiffuse->SetChanged( false );
			float const l_near[4] = { 0.1f, 0.2f, 0.3f + 1e-8f, 1.0f };
			p_program.SetMaterialDiffuse( l_near );
			EXPECT_FALSE( l_pMatDiffuse->IsChanged() );
		}
	}
}
