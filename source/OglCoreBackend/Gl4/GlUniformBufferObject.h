#pragma once

#include "Trivet3D/render_system/Buffer3D.h"

#include "trivetutils/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Trivet3D
{
	class GlUboVariableBase;

	//! A GLSL uniform block of one program: a CPU copy of the block's bytes and the uniform buffer that
	//! feeds it, on a binding point of its own.
	/*!
	Members take their offset and their array and matrix strides from GL (std140, shared or packed
	layouts alike), so element k of an array member lands where the shader reads it. Each block has its
	own binding point: two blocks of one program never read the same buffer.
	*/
	class GlUniformBufferObject : public Buffer3D< unsigned char >
	{
	public:
		static constexpr uint32_t NoName = 0xFFFFFFFFu;
		typedef std::shared_ptr< GlUboVariableBase > VariablePtr;

	public:
		GlUniformBufferObject( Trivet::String const & p_strName, uint32_t p_uiBindingPoint );
		~GlUniformBufferObject()override;
		GlUniformBufferObject( GlUniformBufferObject const & ) = delete;
		GlUniformBufferObject & operator=( GlUniformBufferObject const & ) = delete;

		//! Finds the block in the linked program, sizes the copy and the buffer, binds both to the block's
		//! binding point; false when the program has no such block.
		bool Initialise( uint32_t p_uiProgram );
		//! Places the member in the block: false when the program has no such member or it does not fit.
		bool AddVariable( VariablePtr const & p_pVariable );
		VariablePtr GetVariable( Trivet::String const & p_strName )const;

		//! Uploads the copy when a member changed, and binds the buffer to the binding point.
		void Activate()override;
		void Deactivate()override;
		//! Maps the buffer; null when there is none or it cannot be mapped.
		void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )override;
		void Unlock()override;
		void Cleanup()override;

		void SetModified( bool p_bModified = true ) { m_bModified = p_bModified; }
		bool IsModified()const { return m_bModified; }
		uint32_t GetBlockIndex()const { return m_uiBlockIndex; }
		uint32_t GetBindingPoint()const { return m_uiBindingPoint; }
		uint32_t GetBufferName()const { return m_uiBufferName; }
		uint32_t GetDataSize()const { return uint32_t( m_arrayBytes.size() ); }
		unsigned char * GetBytes() { return m_arrayBytes.data(); }
		Trivet::String const & GetName()const { return m_strName; }

	private:
		Trivet::String m_strName;
		uint32_t m_uiBindingPoint;
		uint32_t m_uiProgram;
		uint32_t m_uiBufferName;
		uint32_t m_uiBlockIndex;
		std::vector< unsigned char > m_arrayBytes;
		std::map< Trivet::String, VariablePtr > m_mapVariables;
		bool m_bModified;
	};
}
