/*
 * Keeps a material's ordered passes and runs initialisation, drawing and file transfer over them.
 * Changes to the list take m_mutexPasses briefly; loops over the passes take a snapshot through
 * _getPasses and then run without the lock, so passes may be added or removed meanwhile. The
 * snapshot's shared pointers keep its passes alive until the loop ends. Save and Load use a binary
 * form, name then count then passes, while Write produces a text block.
 */
#include "Trivet3D/material/Material.h"

#include "Trivet3D/material/MaterialManager.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/File.h"

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		// Gives 0 when the position is at or past the end, where the unsigned subtraction would
		// wrap to a huge number.
		uint64_t RemainingBytes( File & p_file )
		{
			uint64_t l_uiLength = p_file.GetLength();
			uint64_t l_uiPosition = p_file.Tell();
			return l_uiLength > l_uiPosition ? l_uiLength - l_uiPosition : 0;
		}

		//! The smallest stored pass: five colours, the shininess, the double-face byte and the unit count.
		uint64_t const cuMinPassBytes = 5 * 16 + 4 + 1 + 4;
	}

	Material::Material( MaterialManager * p_pManager, String const & p_strName, int p_iNbPasses )
		: Resource< Material >( p_pManager, p_strName )
		, m_pMaterialManager( p_pManager )
	{
		for ( int i = 0; i < p_iNbPasses; ++i )
		{
			// The pass receives a plain pointer to this material: no shared pointer owns the
			// material yet during construction.
			CreatePass();
		}
	}

	// The pass pointers are copied, not the passes, and their parent is not changed here. The
	// mutex is left out of the list because a std::mutex cannot be copied; the new material gets
	// its own.
	Material::Material( Material const & p_other )
		: Serialisable( p_other )
		, Textable( p_other )
		, Resource< Material >( p_other )
		, MemoryTraced< Material >( p_other )
		, std::enable_shared_from_this< Material >( p_other )
		, m_pMaterialManager( p_other.m_pMaterialManager )
		, m_arrayPasses( p_other._getPasses() )
	{
	}

	Material & Material::operator=( Material const & p_other )
	{
		if ( this != &p_other )
		{
			Resource< Material >::operator=( p_other );
			m_pMaterialManager = p_other.m_pMaterialManager;
			// Taken under the other material's lock, which is released before this one's is
			// acquired. Two materials assigned to each other from two threads therefore never wait
			// on each other's lock.
			PassPtrArray l_arrayPasses = p_other._getPasses();
			std::lock_guard< std::mutex > l_lock( m_mutexPasses );
			// The previous passes go with the copy, outside the lock.
			m_arrayPasses.swap( l_arrayPasses );
		}

		return *this;
	}

	Material::~Material()
	{
	}

	PassPtr Material::CreatePass()
	{
		// Built outside the lock: the render system makes the pass's renderer.
		PassPtr l_pReturn = std::make_shared< Pass >( this );
		std::lock_guard< std::mutex > l_lock( m_mutexPasses );
		m_arrayPasses.push_back( l_pReturn );
		return l_pReturn;
	}

	void Material::AddPass( PassPtr const & p_pPass )
	{
		if ( p_pPass )
		{
			// The parent is set before the pass enters the list, so a thread drawing this material
			// cannot find it there with its former parent.
			p_pPass->SetParent( this );
			std::lock_guard< std::mutex > l_lock( m_mutexPasses );
			m_arrayPasses.push_back( p_pPass );
		}
	}

	PassPtr Material::GetPass( unsigned int p_uiIndex )const
	{
		std::lock_guard< std::mutex > l_lock( m_mutexPasses );
		return p_uiIndex < m_arrayPasses.size() ? m_arrayPasses[p_uiIndex] : PassPtr();
	}

	bool Material::DestroyPass( unsigned int p_uiIndex )
	{
		// Released outside the lock, with its renderer.
		PassPtr l_pDestroyed;
		std::lock_guard< std::mutex > l_lock( m_mutexPasses );
		bool l_bReturn = p_uiIndex < m_arrayPasses.size();

		if ( l_bReturn )
		{
			l_pDestroyed = m_arrayPasses[p_uiIndex];
			// Later passes move down by one: erasing index 1 of 3 makes the former index 2 the new
			// index 1.
			m_arrayPasses.erase( m_arrayPasses.begin() + p_uiIndex );
		}

		return l_bReturn;
	}

	unsigned int Material::GetNbPasses()const
	{
		std::lock_guard< std::mutex > l_lock( m_mutexPasses );
		return static_cast< unsigned int >( m_arrayPasses.size() );
	}

	void Material::Initialise()
	{
		for ( PassPtr const & l_pPass : _getPasses() )
		{
			l_pPass->Initialise();
		}
	}

	void Material::Render( ePRIMITIVE_TYPE p_eDisplayMode )
	{
		for ( PassPtr const & l_pPass : _getPasses() )
		{
			l_pPass->Render( p_eDisplayMode );
		}
	}

	void Material::Render2D()
	{
		for ( PassPtr const & l_pPass : _getPasses() )
		{
			l_pPass->Render2D();
		}
	}

	void Material::EndRender()
	{
		for ( PassPtr const & l_pPass : _getPasses() )
		{
			l_pPass->EndRender();
		}
	}

	bool Material::Write( File & p_file )const
	{
		PassPtrArray const l_arrayPasses = _getPasses();
		bool l_bReturn = p_file.WriteText( "material " + GetName() + "\n" ) > 0
			&& p_file.WriteText( "{\n" ) > 0;

		for ( std::size_t i = 0; i < l_arrayPasses.size() && l_bReturn; ++i )
		{
			if ( i > 0 )
			{
				l_bReturn = p_file.WriteText( "\n" ) > 0;
			}

			l_bReturn = l_bReturn && l_arrayPasses[i]->Write( p_file );
		}

		return l_bReturn && p_file.WriteText( "}\n" ) > 0;
	}

	// Reads nothing and reports failure; text files go through MaterialManager::Read, which parses
	// them whole.
	bool Material::Read( File & )
	{
		return false;
	}

	bool Material::Save( File & p_file )const
	{
		PassPtrArray const l_arrayPasses = _getPasses();
		uint32_t const l_uiCount = static_cast< uint32_t >( l_arrayPasses.size() );
		bool l_bReturn = p_file.Write( GetName() )
			&& p_file.Write( l_uiCount );

		for ( std::size_t i = 0; i < l_arrayPasses.size() && l_bReturn; ++i )
		{
			l_bReturn = l_arrayPasses[i]->Save( p_file );
		}

		return l_bReturn;
	}

	bool Material::Load( File & p_file )
	{
		String l_strName;
		uint32_t l_uiCount = 0;
		bool l_bReturn = p_file.Read( l_strName );

		if ( l_bReturn )
		{
			SetName( l_strName );
			l_bReturn = p_file.Read( l_uiCount );
		}

		// The count is checked before a pass is created: with 200 bytes left, 200 / 89 allows 2
		// passes, so a count of 3 is refused.
		if ( l_bReturn && l_uiCount > RemainingBytes( p_file ) / cuMinPassBytes )
		{
			Logger::LogError( "Material :: Load - %u passes announced, the file holds fewer in %s", l_uiCount, p_file.GetPath().c_str() );
			l_bReturn = false;
		}

		for ( uint32_t i = 0; i < l_uiCount && l_bReturn; ++i )
		{
			// The pass joins the list before its data is read, so after a failure it stays there
			// with the passes read earlier.
			l_bReturn = CreatePass()->Load( p_file );
		}

		return l_bReturn;
	}

	Material::PassPtrArray Material::_getPasses()const
	{
		std::lock_guard< std::mutex > l_lock( m_mutexPasses );
		return m_arrayPasses;
	}
}
