#pragma once

#include "support/LogCapture.h"

#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/script/SceneFileParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TrivetTest
{
	//! A directive run without the object it acts on, with the report it must give.
	struct OrphanDirective
	{
		Trivet3D::ParserFunction m_pfnDirective;
		std::string m_strReport;
	};

	//! Runs each directive at the line on a fresh parser's context: each must fail with its one
	//! "Error Line #" report (as p_reports gives them) and leave the context in the root section.
	inline void ExpectOrphanDirectivesReport( std::vector< OrphanDirective > const & p_cases, uint64_t p_ullLine, std::string const & p_strParams
		, Trivet3D::SceneManager * p_pManager, LogCapture & p_log, std::function< std::vector< std::string >() > const & p_reports )
	{
		Trivet3D::SceneFileParser l_parser( p_pManager );
		Trivet3D::SceneFileContextPtr l_pContext = l_parser.GetContext();
		l_pContext->m_ullLine = p_ullLine;

		for ( OrphanDirective const & l_case : p_cases )
		{
			SCOPED_TRACE( l_case.m_strReport );
			p_log.Clear();
			Trivet::String l_strParams( p_strParams );
			EXPECT_FALSE( l_case.m_pfnDirective( l_strParams, l_pContext ) );
			EXPECT_EQ( p_reports(), ( std::vector< std::string >{ "Error Line #" + std::to_string( p_ullLine ) + " / " + l_case.m_strReport } ) );
			EXPECT_EQ( l_pContext->m_eSection, Trivet3D::SceneFileContext::eSECTION_ROOT );
		}
	}
}
