#pragma once

// Scene scripts drawn with shader programs by the Direct3D 9 back-end, checked against its fixed-function
// picture of the same cube.
#include "support/BackendEngine.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace TrivetTest
{
	namespace ProgramPictures
	{
		//! A variable block of a program stage.
		inline std::string Variable( char const * p_szType, char const * p_szName, char const * p_szValue )
		{
			return std::string( "\t\t\t\tvariable\n\t\t\t\t{\n\t\t\t\t\ttype " ) + p_szType + "\n\t\t\t\t\tname " + p_szName + "\n\t\t\t\t\tvalue " + p_szValue + "\n\t\t\t\t}\n";
		}

		struct Picture
		{
			std::vector< Rgb > m_pixels;
			std::vector< std::string > m_log;
		};

		//! The script the maker gives (it may write the program files into the engine's folder), drawn by the
		//! Direct3D 9 back-end for a few frames: the last picture and what was logged.
		template< class F >
		Picture Draw( F const & p_make )
		{
			LogCapture l_log;
			BackendEngine l_engine( Trivet3D::RendererDriver::eDirect3D9 );
			EXPECT_TRUE( l_engine.IsLoaded() );
			Picture l_picture;
			EXPECT_TRUE( l_engine.Parse( p_make( l_engine ) ) );
			l_engine.AddWindow();
			EXPECT_TRUE( l_engine.WaitFrames( 4 ) );
			int l_iWidth = 0;
			int l_iHeight = 0;
			l_picture.m_pixels = l_engine.Image( 0, l_iWidth, l_iHeight );
			l_engine.Stop();
			l_picture.m_log = l_log.Messages();
			return l_picture;
		}

		inline bool IsBackground( Rgb const & p_pixel )
		{
			return std::abs( p_pixel.r - 128 ) <= 2 && std::abs( p_pixel.g - 128 ) <= 2 && std::abs( p_pixel.b - 128 ) <= 2;
		}

		//! Every pixel the fixed-function cube of the reference covers, and only those (edge pixels aside), has
		//! the colour; the cube is off the centre.
		inline void ExpectCubeIn( std::vector< Rgb > const & p_reference, std::vector< Rgb > const & p_image, int p_r, int p_g, int p_b )
		{
			ASSERT_EQ( std::size_t( 64 * 64 ), p_reference.size() );
			ASSERT_EQ( p_reference.size(), p_image.size() );
			std::size_t l_uiCovered = 0;
			std::size_t l_uiDifferent = 0;
			std::size_t l_uiWrong = 0;
			for ( std::size_t l_i = 0; l_i < p_image.size(); ++l_i )
			{
				bool l_bReference = !IsBackground( p_reference[l_i] );
				bool l_bDrawn = !IsBackground( p_image[l_i] );
				l_uiCovered += l_bReference ? 1u : 0u;
				l_uiDifferent += l_bReference != l_bDrawn ? 1u : 0u;
				if ( l_bReference && l_bDrawn && ( std::abs( p_image[l_i].r - p_r ) > 2 || std::abs( p_image[l_i].g - p_g ) > 2 || std::abs( p_image[l_i].b - p_b ) > 2 ) && ++l_uiWrong < 4 )
				{
					ADD_FAILURE() << "pixel " << l_i << ": " << Describe( p_image[l_i] );
				}
			}
			EXPECT_LT( 50u, l_uiCovered );
			// Off the centre: the node's translation and the camera's projection placed the cube.
			EXPECT_TRUE( IsBackground( p_image[32 * 64 + 32] ) ) << Describe( p_image[32 * 64 + 32] );
			// Edge pixels may round either way.
			EXPECT_LE( l_uiDifferent, 8u );
			EXPECT_EQ( 0u, l_uiWrong );
		}

		inline std::size_t CountLines( std::vector< std::string > const & p_lines, std::string const & p_strText )
		{
			return std::size_t( std::count_if( p_lines.begin(), p_lines.end(), [&p_strText]( std::string const & p_line ) { return p_line.find( p_strText ) != std::string::npos; } ) );
		}
	}
}
