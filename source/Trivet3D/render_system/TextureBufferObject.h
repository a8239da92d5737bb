#pragma once

#include "Trivet3D/render_system/Buffer3D.h"

#include "trivetutils/PixelFormat.h"

#include <memory>

namespace Trivet3D
{
	class Pass;

	//! Texel data handed to the GPU as a buffer texture.
	/*!
	The data pointer is borrowed: the caller keeps the texels alive while the buffer uses them.
	*/
	class TextureBufferObject : public Buffer3D< unsigned char >
	{
	public:
		//! Format A8R8G8B8, size 0, no data.
		TextureBufferObject()
			: Buffer3D< unsigned char >()
			, m_ePixelFormat( Trivet::Resources::eA8R8G8B8 )
			, m_uiSize( 0 )
			, m_pBytes( nullptr )
		{
		}

		TextureBufferObject( TextureBufferObject const & p_other ) = default;
		TextureBufferObject & operator=( TextureBufferObject const & p_other ) = default;
		~TextureBufferObject()override = default;

		using Buffer3D< unsigned char >::Initialise;

		//! Nothing: the texels belong to the caller.
		void Cleanup()override
		{
		}

		void Activate()override
		{
		}

		void Deactivate()override
		{
		}

		//! Binds the texture for the pass; nothing in the engine.
		virtual void Activate( std::shared_ptr< Pass > )
		{
		}

		//! Stores the format, the size in bytes and the (borrowed) texels.
		virtual void Initialise( Trivet::Resources::ePIXEL_FORMAT p_eFormat, unsigned int p_uiSize, unsigned char const * p_pBytes )
		{
			m_ePixelFormat = p_eFormat;
			m_uiSize = p_uiSize;
			m_pBytes = p_pBytes;
		}

		Trivet::Resources::ePIXEL_FORMAT GetPixelFormat()const { return m_ePixelFormat; }
		unsigned int GetBytesSize()const { return m_uiSize; }
		unsigned char const * GetBytes()const { return m_pBytes; }

	protected:
		Trivet::Resources::ePIXEL_FORMAT m_ePixelFormat;
		//! Bytes of the texels.
		unsigned int m_uiSize;
		//! Not owned.
		unsigned char const * m_pBytes;
	};
}
