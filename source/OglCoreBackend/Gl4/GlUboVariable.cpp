/*
 * Places the values of a uniform block member in the block's byte array. Once the block has given
 * the member its layout and its own address, _write finds the position of each float, stores those
 * that differ and marks the block for upload. The block is not owned and must outlive the writes.
 */
#include "OglCoreBackend/Gl4/GlUboVariable.h"

#include "OglCoreBackend/Gl4/GlUniformBufferObject.h"

namespace Trivet3D
{
	GlUboVariableBase::GlUboVariableBase( Trivet::String const & p_strName, uint32_t p_uiElements, uint32_t p_uiComponents, uint32_t p_uiColumns )
		: m_strName( p_strName )
		, m_uiElements( p_uiElements ? p_uiElements : 1 )
		, m_uiComponents( p_uiComponents )
		, m_uiColumns( p_uiColumns )
		, m_uiOffset( 0 )
		, m_uiArrayStride( 0 )
		, m_uiMatrixStride( 0 )
		, m_pBlock( nullptr )
	{
	}

	GlUboVariableBase::~GlUboVariableBase()
	{
	}

	void GlUboVariableBase::SetLayout( uint32_t p_uiOffset, uint32_t p_uiArrayStride, uint32_t p_uiMatrixStride )
	{
		m_uiOffset = p_uiOffset;
		m_uiArrayStride = p_uiArrayStride;
		m_uiMatrixStride = p_uiMatrixStride;
	}

	uint32_t GlUboVariableBase::GetComponentOffset( uint32_t p_uiElement, uint32_t p_uiColumn, uint32_t p_uiRow )const
	{
		uint32_t const l_uiColumnStride = m_uiMatrixStride ? m_uiMatrixStride : m_uiComponents * 4;
		// For a matrix array at offset 64 with strides 64 and 16, element 1, column 2, row 3 lies
		// at 64 + 64 + 32 + 12 = 172.
		return m_uiOffset + p_uiElement * m_uiArrayStride + p_uiColumn * l_uiColumnStride + p_uiRow * 4;
	}

	uint32_t GlUboVariableBase::GetByteSize()const
	{
		// The last component of the last element ends the member.
		return GetComponentOffset( m_uiElements - 1, m_uiColumns - 1, m_uiComponents - 1 ) + 4 - m_uiOffset;
	}

	bool GlUboVariableBase::_write( uint32_t p_uiElement, float const * p_pValues, bool p_bTolerant )
	{
		// Fails before the member has joined a block, and when the whole member, not just this
		// element, would pass the block's end.
		if ( !m_pBlock || p_uiElement >= m_uiElements || m_uiOffset + GetByteSize() > m_pBlock->GetDataSize() )
		{
			return false;
		}

		unsigned char * l_pBytes = m_pBlock->GetBytes();
		bool l_bChanged = false;

		for ( uint32_t c = 0; c < m_uiColumns; ++c )
		{
			for ( uint32_t r = 0; r < m_uiComponents; ++r )
			{
				float const l_fValue = p_pValues[c * m_uiComponents + r];
				float l_fStored = 0.0f;
				unsigned char * l_pTarget = l_pBytes + GetComponentOffset( p_uiElement, c, r );
				std::memcpy( &l_fStored, l_pTarget, sizeof( float ) );

				if ( p_bTolerant ? std::fabs( l_fStored - l_fValue ) > FLT_EPSILON : l_fStored != l_fValue )
				{
					std::memcpy( l_pTarget, &l_fValue, sizeof( float ) );
					l_bChanged = true;
				}
			}
		}

		if ( l_bChanged )
		{
			// True is returned even without a change; only the upload is saved.
			m_pBlock->SetModified();
		}

		return true;
	}
}
