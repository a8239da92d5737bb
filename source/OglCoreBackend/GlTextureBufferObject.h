#pragma once

#include "Trivet3D/render_system/TextureBufferObject.h"

#include <cstdint>

namespace Trivet3D
{
	//! Pixels in a GL_TEXTURE_BUFFER buffer object, for shaders that read them as a buffer texture.
	/*!
	Initialise copies (bytes per pixel x count) bytes from the caller's data. Lock maps the buffer and
	answers the address at the byte offset, or null when it cannot be mapped.
	*/
	class GlTextureBufferObject : public TextureBufferObject
	{
	public:
		static constexpr uint32_t NoName = 0xFFFFFFFFu;

	public:
		GlTextureBufferObject();
		~GlTextureBufferObject()override;

		//! Forgets the pairing and deletes the buffer; the name becomes NoName.
		void Cleanup()override;
		void Initialise( Trivet::Resources::ePIXEL_FORMAT p_eFormat, unsigned int p_uiCount, unsigned char const * p_pBytes )override;
		void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )override;
		void Unlock()override;

		uint32_t GetIndex()const { return m_uiName; }

	private:
		uint32_t m_uiName;
		uint64_t m_ullBytes;
	};
}
