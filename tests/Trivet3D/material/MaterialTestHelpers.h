#pragma once

#include "support/TempFolder.h"

#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/ShaderManager.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/SceneManager.h"

#include "trivetutils/File.h"
#include "trivetutils/Serialisable.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace TrivetTest
{
	//! Lets go of a program made by the render system's factory: takes it out of the shader manager that may
	//! hold it and lets that manager release it, so the test held the last reference.
	inline void ReleaseProgram( std::shared_ptr< Trivet3D::GlslShaderProgram > & p_pProgram )
	{
		Trivet3D::RenderSystem * l_pRenderSystem = Trivet3D::RenderSystem::GetSingletonPtr();
		Trivet3D::SceneManager * l_pScenes = l_pRenderSystem ? l_pRenderSystem->GetSceneManager() : nullptr;
		Trivet3D::ShaderManager * l_pShaders = l_pScenes && l_pScenes->GetMaterialManager() ? l_pScenes->GetMaterialManager()->GetShaderManager() : nullptr;

		while ( l_pShaders && l_pShaders->RemoveGLSLProgram( p_pProgram ) )
		{
		}

		p_pProgram.reset();

		if ( l_pShaders )
		{
			l_pShaders->Update();
		}
	}

	//! What the function wrote on a fresh file of the folder, and its result.
	inline std::string WrittenBy( TempFolder const & p_folder, std::function< bool( Trivet::Utils::File & ) > const & p_write, bool & p_bResult, int p_iMode = Trivet::Utils::File::eWrite )
	{
		std::string l_strPath = p_folder.File( "written.out" );
		{
			Trivet::Utils::File l_file( l_strPath, p_iMode, Trivet::Utils::File::ePlain );
			p_bResult = p_write( l_file );
		}
		return TempFolder::ReadAll( l_strPath );
	}

	//! The text form of the object.
	inline std::string TextOf( TempFolder const & p_folder, Trivet::Utils::Textable const & p_object, bool & p_bResult )
	{
		return WrittenBy( p_folder, [&p_object]( Trivet::Utils::File & p_file ) { return p_object.Write( p_file ); }, p_bResult );
	}

	//! The binary form of the object.
	inline std::string BytesOf( TempFolder const & p_folder, Trivet::Utils::Serialisable const & p_object, bool & p_bResult )
	{
		return WrittenBy( p_folder, [&p_object]( Trivet::Utils::File & p_file ) { return p_object.Save( p_file ); }, p_bResult, Trivet::Utils::File::eWrite | Trivet::Utils::File::eBinary );
	}

	//! Runs the reader on a file holding the bytes.
	inline bool LoadFrom( TempFolder const & p_folder, std::string const & p_strBytes, std::function< bool( Trivet::Utils::File & ) > const & p_read )
	{
		std::string l_strPath = p_folder.Write( "read.in", p_strBytes );
		Trivet::Utils::File l_file( l_strPath, Trivet::Utils::File::eRead | Trivet::Utils::File::eBinary, Trivet::Utils::File::ePlain );
		return p_read( l_file );
	}

	//! Little-endian byte builder for expected binary forms.
	class Bytes
	{
	public:
		Bytes & I32( int32_t p_iValue ) { return _raw( &p_iValue, 4 ); }
		Bytes & U32( uint32_t p_uiValue ) { return _raw( &p_uiValue, 4 ); }
		Bytes & F32( float p_fValue ) { return _raw( &p_fValue, 4 ); }
		Bytes & U8( uint8_t p_ucValue ) { return _raw( &p_ucValue, 1 ); }
		Bytes & Str( std::string const & p_strText ) { U32( uint32_t( p_strText.size() ) ); m_strBytes += p_strText; return *this; }
		Bytes & Colour( float p_r, float p_g, float p_b, float p_a ) { return F32( p_r ).F32( p_g ).F32( p_b ).F32( p_a ); }
		Bytes & Append( std::string const & p_strBytes ) { m_strBytes += p_strBytes; return *this; }
		std::string const & Get()const { return m_strBytes; }

	private:
		Bytes & _raw( void const * p_pData, std::size_t p_uiSize )
		{
			// The host is little-endian, like the files.
			m_strBytes.append( static_cast< char const * >( p_pData ), p_uiSize );
			return *this;
		}

	private:
		std::string m_strBytes;
	};
}

namespace TrivetTest
{
	//! An uncompressed 24-bit BMP of that size, bottom row first; pixel (x, y) from the bottom-left is
	//! red x * 40, green y * 40, blue 200.
	inline std::string BmpBytes( int32_t p_iWidth, int32_t p_iHeight )
	{
		uint32_t const l_uiRow = uint32_t( p_iWidth * 3 + 3 ) & ~3u;
		uint32_t const l_uiData = l_uiRow * uint32_t( p_iHeight );
		Bytes l_bytes;
		l_bytes.U8( 'B' ).U8( 'M' ).U32( 54 + l_uiData ).U32( 0 ).U32( 54 );
		l_bytes.U32( 40 ).I32( p_iWidth ).I32( p_iHeight ).U8( 1 ).U8( 0 ).U8( 24 ).U8( 0 ).U32( 0 ).U32( l_uiData ).I32( 2835 ).I32( 2835 ).U32( 0 ).U32( 0 );

		for ( int32_t y = 0; y < p_iHeight; ++y )
		{
			uint32_t l_uiWritten = 0;

			for ( int32_t x = 0; x < p_iWidth; ++x )
			{
				l_bytes.U8( 200 ).U8( uint8_t( y * 40 ) ).U8( uint8_t( x * 40 ) );
				l_uiWritten += 3;
			}

			for ( ; l_uiWritten < l_uiRow; ++l_uiWritten )
			{
				l_bytes.U8( 0 );
			}
		}

		return l_bytes.Get();
	}
}
